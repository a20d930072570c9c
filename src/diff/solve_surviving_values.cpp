/*
 * Pairs a named leaf with the leaf of the same text below its nearest paired ancestor's partner,
 * if each is the only unpaired one there. solve checks each unpaired before leaf against tables of
 * unpaired leaves, built once per ancestor pair, and collects what passes. It writes to the diff
 * only after the loop, so the cached tables and the ancestor lookups stay valid throughout.
 */
#include "diff/solve_surviving_values.h"

#include "diff/nodes.h"
#include "diff/solve_renamed_twins_statements.h"

namespace diff::solve_surviving_values {

namespace {

using code::NodeId;
using solve_renamed_twins::enclosing_statement;

// The prefix covers both binary_operator and binary_expression, the names different grammars use.
bool binary_parent(const code::ASTMetadata& tree, NodeId node) {
  const std::optional<NodeId> parent = tree.parents.get(node);
  if (!parent) return false;
  const code::ASTNodeMetadata* record = tree.node_metadata.find(*parent);
  return record && record->kind.size() >= 6 && record->kind.starts_with("binary");
}

bool proper_ancestor(const code::ASTMetadata& tree, NodeId ancestor, NodeId node) {
  for (std::optional<NodeId> at = tree.parents.get(node); at; at = tree.parents.get(*at))
    if (*at == ancestor) return true;
  return false;
}

// The leaf's statement lies strictly above its paired ancestor.
bool statement_above(const code::ASTMetadata& tree, NodeId leaf, NodeId ancestor) {
  // For x = f(a) with the assignment paired, the expression statement lies above it and the leaf
  // qualifies. If the statement itself is the nearest paired ancestor, the leaf is refused.
  const std::optional<NodeId> statement = enclosing_statement(tree, leaf);
  return statement && *statement != ancestor && proper_ancestor(tree, *statement, ancestor);
}

const std::vector<NodeId>* group_of(const LeavesByText& leaves, std::string_view text) {
  auto it = leaves.find(text);
  return it == leaves.end() ? nullptr : &it->second;
}

}  // namespace

std::optional<std::pair<NodeId, NodeId>> paired_ancestor(const code::ASTMetadata& tree, const DirectionMap& map,
                                                         NodeId node) {
  for (std::optional<NodeId> at = tree.parents.get(node); at; at = tree.parents.get(*at)) {
    const std::optional<NodeId> partner = map.get(*at);
    // Partner 0 marks a deleted or inserted node, so the climb goes on past it.
    if (partner && *partner != 0) return std::pair{*at, *partner};
  }
  return std::nullopt;
}

LeavesByText unpaired_leaves_by_text(const code::ASTMetadata& tree, const DirectionMap& map, NodeId root) {
  LeavesByText out;
  const std::optional<std::uint32_t> first = tree.preorder_of(root);
  if (!first) return out;
  // A subtree is a preorder span: its leaves in preorder without a lookup each.
  const std::uint32_t end = *first + tree.subtree_sizes.by_preorder(*first);
  for (std::uint32_t at = *first; at < end; ++at) {
    const code::ASTNodeMetadata& record = tree.node_metadata.by_preorder(at);
    if (!record.children.empty()) continue;
    // The keys are string_views, so the table must not outlive the text that the tree's records
    // refer to.
    if (record.is_named && !record.text.empty() && !nodes::is_comment(record.kind) &&
        !map.is_paired_at(*tree.index, at))
      out[record.text].push_back(tree.index->id_at(at));
  }
  return out;
}

void solve(const code::ASTMetadata& before, const code::ASTMetadata& after, ASTDiff& diff) {
  struct Tables {
    LeavesByText before, after;
  };
  code::NodePairMap<Tables> cache;
  std::vector<std::pair<NodeId, NodeId>> accepted;
  for (const auto& [x, record] : before.node_metadata) {
    if (!record.children.empty() || !record.is_named || nodes::is_comment(record.kind) ||
        diff.before_to_after.is_paired(x))
      continue;
    const auto ancestors = paired_ancestor(before, diff.before_to_after, x);
    if (!ancestors) continue;
    const auto [ab, aa] = *ancestors;
    if (!statement_above(before, x, ab)) continue;
    auto it = cache.find(*ancestors);
    if (it == cache.end())
      it = cache
               .emplace(*ancestors, Tables{unpaired_leaves_by_text(before, diff.before_to_after, ab),
                                           unpaired_leaves_by_text(after, diff.after_to_before, aa)})
               .first;
    const std::vector<NodeId>* mine = group_of(it->second.before, record.text);
    const std::vector<NodeId>* theirs = group_of(it->second.after, record.text);
    // The before group contains x itself, so size 1 means that no other unpaired leaf shares its
    // text. A leaf with empty text is in no table and drops out here through the null group.
    if (!mine || !theirs || mine->size() != 1 || theirs->size() != 1) continue;
    const NodeId y = theirs->front();
    // The order is swapped because the lookup starts in the after tree: its own ancestor comes
    // first, then the partner. A y below some closer paired node is refused although it lies
    // within aa's subtree.
    if (paired_ancestor(after, diff.after_to_before, y) != std::pair{aa, ab}) continue;
    if (!statement_above(after, y, aa)) continue;
    // Both leaves must be operands of a binary node, or neither: a in a + 1 does not pair with a
    // in f(a).
    if (binary_parent(before, x) != binary_parent(after, y)) continue;
    accepted.emplace_back(x, y);
  }
  for (auto [x, y] : accepted) {
    const bool same_kind = before.node_metadata.at(x).kind == after.node_metadata.at(y).kind;
    // An old delete or insert record has to go before the pair is added, or the node would be
    // recorded both as paired and as removed or new.
    if (diff.before_to_after.get(x) == NodeId{0}) diff.remove_delete_mapping(x);
    if (diff.after_to_before.get(y) == NodeId{0}) diff.remove_insert_mapping(y);
    diff.add_mapping(x, y, {MappingOrigin::Tag::SurvivingValues, 0, same_kind ? MappingKind::Identical : MappingKind::Match});
  }
}

}  // namespace diff::solve_surviving_values
