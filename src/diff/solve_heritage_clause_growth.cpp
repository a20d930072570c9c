/*
 * Relabels existing mappings without adding or removing any. An identical pair of class or
 * interface bodies whose start point moved gets the `HeritageClauseGrowth` tag, provided the
 * nearest mapped siblings before them are partners or neither side has one. `solve` gathers the
 * identical pairs, filters them with a predicate that only reads, and then writes the tags.
 */
#include "diff/solve_heritage_clause_growth.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "diff/node_text.h"
#include "diff/parallel_scan.h"

namespace diff::solve_heritage_clause_growth {

namespace {

bool is_body(std::string_view kind) { return kind == "interface_body" || kind == "class_body"; }
bool is_declaration(std::string_view kind) {
  return kind == "interface_declaration" || kind == "class_declaration";
}

std::optional<TSNode> cached_parent(NodeId id, const code::ASTMetadata& meta, const TreeNodes& nodes) {
  const auto parent = meta.parents.get(id);
  if (!parent) return std::nullopt;
  const TSNode* node = nodes.find(*parent);
  if (!node) return std::nullopt;
  return *node;
}

}  // namespace

std::optional<NodeId> nearest_mapped_prev_sibling_id(TSNode node, const DirectionMap& held) {
  // Unmapped siblings are stepped over. When `class A {}` becomes `class A extends B {}`, an
  // unmapped new clause is skipped and the search goes on to the name.
  for (TSNode s = ts_node_prev_sibling(node); !ts_node_is_null(s); s = ts_node_prev_sibling(s))
    if (held.contains(code::node_id(s))) return code::node_id(s);
  return std::nullopt;
}

bool shift_explained_by_preceding_insertion(TSNode before, TSNode after, const ASTDiff& diff) {
  const auto pb = nearest_mapped_prev_sibling_id(before, diff.before_to_after);
  const auto pa = nearest_mapped_prev_sibling_id(after, diff.after_to_before);
  // With no mapped sibling on the before side, the after side must have none either; one found on
  // a single side means the bodies do not follow the same node.
  if (!pb) return !pa;
  return pa && diff.before_to_after.get(*pb) == *pa;
}

void solve(const code::Code& before, const code::Code& after, const NodeCache& cache,
           const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta, ASTDiff& diff) {
  std::vector<code::NodePair> identical;
  for (const auto& [key, mapping] : diff.mappings)
    if (mapping.kind == MappingKind::Identical) identical.push_back(key);
  // The filter may call this from several threads, so it must not change `diff`; the tags are
  // written once the filter has returned.
  const auto grown = [&](const code::NodePair& key) {
    const auto [b, a] = key;
    // Few pairs are bodies: the recorded kind rules the rest out before the tree is read.
    const code::ASTNodeMetadata* record = before_meta.node_metadata.find(b);
    if (!record || !is_body(record->kind)) return false;
    auto bn = cache.before.find(b);
    auto an = cache.after.find(a);
    if (!bn || !an) return false;
    const std::string_view kind = ts_node_type(*bn);
    // Both parsed nodes must be bodies of the same kind, so a class body never counts as grown
    // from an interface body.
    if (!is_body(kind) || kind != ts_node_type(*an)) return false;
    const auto pb = cached_parent(b, before_meta, cache.before);
    const auto pa = cached_parent(a, after_meta, cache.after);
    if (!pb || !pa) return false;
    const std::string_view parent_kind = ts_node_type(*pb);
    if (!is_declaration(parent_kind) || parent_kind != ts_node_type(*pa)) return false;
    const TSPoint sb = ts_node_start_point(*bn);
    const TSPoint sa = ts_node_start_point(*an);
    // A body that starts at the same row and column has not shifted and keeps its origin.
    if (sb.row == sa.row && sb.column == sa.column) return false;
    if (node_text(*bn, before.text) != node_text(*an, after.text)) return false;
    return shift_explained_by_preceding_insertion(*bn, *an, diff);
  };
  // `at` finds each key, since the keys were copied from this map and nothing has been removed
  // since.
  for (const code::NodePair& key : parallel_scan::filter<code::NodePair>(identical, grown))
    diff.mappings.at(key).origin.tag = MappingOrigin::Tag::HeritageClauseGrowth;
}

}  // namespace diff::solve_heritage_clause_growth
