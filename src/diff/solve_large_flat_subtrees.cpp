/*
 * Pairs the top-level items of two files by a (kind, name) key and works on those pairs where both
 * items hold a wide node. Each such pair is resolved from the inside out: the wide nodes, the
 * qualified names, identical statement siblings, then the items themselves. The steps share one
 * diff, so their order decides what a later step finds already paired. Item pairs without a wide
 * node on both sides get no mapping here.
 */
#include "diff/solve_large_flat_subtrees.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "diff/apted/common/prematch.h"
#include "diff/apted/common/resolve.h"
#include "diff/nodes.h"
#include "diff/nodes_identity.h"
#include "diff/solve_syntax_aware_matching_qualified_names.h"

namespace diff::solve_large_flat_subtrees {

namespace {

using Key = std::pair<std::string, std::string>;

// The macro's name as a key: a child naming it, whose text is empty when
// the name is a scoped path.
std::optional<Key> macro_key(NodeId id, const code::ASTMetadata& metadata) {
  if (metadata.node_metadata.empty()) return std::nullopt;
  const code::ASTNodeMetadata* record = metadata.node_metadata.find(id);
  if (!record) return std::nullopt;
  // The first child of either kind decides. Calls through a scoped path have no name text, so they
  // all share the key ("macro_invocation", "") and the caller keeps the first of them.
  for (NodeId child : record->children) {
    const code::ASTNodeMetadata* c = metadata.node_metadata.find(child);
    if (c && (c->kind == "scoped_identifier" || c->kind == "identifier"))
      return Key{"macro_invocation", std::string(c->text)};
  }
  return std::nullopt;
}

// Each forest is a single tree, which confines the alignment to these two subtrees. The label ends
// up in the origin of the mappings, and the operator mask comes from the before side's language.
void resolve_one(NodeId before, NodeId after, const code::ASTMetadata& before_meta,
                 const code::ASTMetadata& after_meta, std::string_view label, ASTDiff& diff) {
  apted::common::resolve::resolve_forest({before}, {after}, before_meta, after_meta,
                                         nodes::language_operator_family_mask(before_meta.language),
                                         label, diff);
}

std::uint32_t named_child_count(TSNode node) { return ts_node_named_child_count(node); }

}  // namespace

Identities top_level_identities(TSNode root, const code::ASTMetadata& metadata,
                                code::Language language, const code::Code& code) {
  Identities identities;
  code::NodeSet keyed;
  const std::vector<TSNode> children = code::children_of(root);
  for (TSNode child : children) {
    const NodeId id = code::node_id(child);
    std::optional<Key> key;
    if (auto identity = nodes::is_semantically_structural(child, language, code.text)) {
      key = Key{std::move(identity->label), std::move(identity->name)};
    } else if (std::string_view(ts_node_type(child)) == "macro_invocation") {
      key = macro_key(id, metadata);
    }
    if (!key) continue;
    // A key that is already taken keeps its first holder: of two functions named f, the second
    // gets no entry.
    identities.try_emplace(std::move(*key), id);
    // Marked even when its key was taken, so that a second f cannot come back below as the one
    // unkeyed child of its kind.
    keyed.insert(id);
  }
  // A lone unkeyed child gets no key, which leaves the result empty and lets solve fall back on
  // the whole-file key.
  if (named_child_count(root) < 2) return identities;

  // The unkeyed children of a kind that occurs once among them.
  absl::flat_hash_map<std::string_view, std::size_t> kinds;
  // The counts must be complete before any key is given out, hence two loops.
  for (TSNode child : children)
    if (!keyed.contains(code::node_id(child))) ++kinds[ts_node_type(child)];
  for (TSNode child : children) {
    if (keyed.contains(code::node_id(child))) continue;
    const std::string_view kind = ts_node_type(child);
    // One use declaration gets ("use_declaration", ""). With two, the count is 2 and neither gets
    // a key, as nothing tells which would belong to which.
    if (kinds[kind] == 1) identities.try_emplace(Key{std::string(kind), ""}, code::node_id(child));
  }
  return identities;
}

std::optional<NodeId> largest_flat_container_in(NodeId item, const code::ASTMetadata& metadata,
                                                code::Language language) {
  const code::WidestDescendant* widest = metadata.widest_descendants.find(item);
  if (!widest) return std::nullopt;
  // An array of 30 numbers has 30 values, 29 commas and 2 brackets, 61 children, and is wide. With
  // 24 numbers it has 49 and is not.
  if (widest->child_count >= kWideChildren) return widest->node;
  if (language != code::Language::Go || metadata.node_metadata.empty()) return std::nullopt;

  std::optional<NodeId> kept;
  std::size_t kept_children = 0;
  std::vector<NodeId> stack{item};
  while (!stack.empty()) {
    const NodeId id = stack.back();
    stack.pop_back();
    const code::ASTNodeMetadata* record = metadata.node_metadata.find(id);
    if (!record) continue;
    stack.insert(stack.end(), record->children.begin(), record->children.end());
    const std::size_t n = record->children.size();
    // The literal {1, 2, 3, 4} has 4 values, 3 commas and 2 braces, 9 children, and qualifies;
    // three values make 7 and do not. On a tie the first one reached stays: an outer literal
    // before those inside it, a later sibling before an earlier one.
    if (record->kind == "literal_value" && n >= kGoLiteralChildren && (!kept || n > kept_children)) {
      kept = id;
      kept_children = n;
    }
  }
  return kept;
}

void solve(const code::Code& before, const code::Code& after, const code::ASTMetadata& before_meta,
           const code::ASTMetadata& after_meta, const NodeCache& cache, ASTDiff& diff) {
  const code::Language language = before_meta.language;
  const TSNode before_root = before.tree.root_node();
  const TSNode after_root = after.tree.root_node();
  Identities before_items = top_level_identities(before_root, before_meta, language, before);
  Identities after_items = top_level_identities(after_root, after_meta, language, after);
  // Meant for files such as a single JSON array. Both sides must be without keys; if one has any,
  // the value on the other side is not forced onto it.
  if (before_items.empty() && after_items.empty() && named_child_count(before_root) == 1 &&
      named_child_count(after_root) == 1) {
    const Key whole{std::string(kWholeFileValue), ""};
    before_items.emplace(whole, code::node_id(ts_node_named_child(before_root, 0)));
    after_items.emplace(whole, code::node_id(ts_node_named_child(after_root, 0)));
  }

  // The pairs share no node, so their order does not matter; document order
  // keeps any doubt away.
  std::vector<std::pair<NodeId, NodeId>> pairs;
  // A key found on one side alone makes no pair, so that item is left to other steps.
  for (const auto& [key, b] : before_items)
    if (auto a = after_items.find(key); a != after_items.end()) pairs.emplace_back(b, a->second);
  // The iteration order of the hash map is unspecified; sorting makes the order of work
  // repeatable.
  std::ranges::sort(pairs, {}, [&](const auto& p) { return before_meta.preorder_of(p.first); });

  for (auto [b, a] : pairs) {
    const auto before_container = largest_flat_container_in(b, before_meta, language);
    if (!before_container) continue;
    const auto after_container = largest_flat_container_in(a, after_meta, language);
    // Both containers are looked up before anything is written, so a pair that fails here leaves
    // the diff as it was.
    if (!after_container) continue;
    resolve_one(*before_container, *after_container, before_meta, after_meta, kContainerLabel, diff);

    const auto before_node = cache.before.find(b);
    const auto after_node = cache.after.find(a);
    // The name groups need the nodes themselves, while the other steps go by id. If a lookup
    // fails, just this step is skipped and the items are still aligned.
    if (before_node && after_node) {
      namespace sam = solve_syntax_aware_matching;
      sam::match_qualified_name_groups(
          sam::collect_qualified_name_groups_excluding_root(*before_node, b, language, before.text),
          sam::collect_qualified_name_groups_excluding_root(*after_node, a, language, after.text),
          before_meta, after_meta, diff);
    }
    apted::common::prematch::prematch_identical_statement_siblings(b, a, before_meta, after_meta,
                                                                   kItemLabel, diff);
    // Comes last, when the wide nodes and the named members have had their turn and their pairs
    // are in the diff.
    resolve_one(b, a, before_meta, after_meta, kItemLabel, diff);
  }
}

}  // namespace diff::solve_large_flat_subtrees
