/*
 * Works in two phases over the parents that already have a partner. The first phase lists those
 * with at least one open child, and the second groups the open children of both sides by kind and
 * pairs a kind that has exactly one member on each side. Pairs go straight into the shared diff,
 * so each anchor sees what earlier ones resolved.
 */
#include "diff/solve_unique_type_matching.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "diff/nodes_pairing.h"

namespace diff::solve_unique_type_matching {

namespace {

using code::NodeId;
using Groups = absl::flat_hash_map<std::string_view, std::vector<NodeId>>;

// The children `side` does not hold, by kind, in child order.
Groups unresolved_children(const code::ASTNodeMetadata& record, const code::ASTMetadata& tree,
                           const DirectionMap& side) {
  Groups groups;
  for (NodeId child : record.children) {
    // A deleted child has an entry too, with partner 0, so it is left out like a matched one.
    if (side.contains(child)) continue;
    if (const code::ASTNodeMetadata* c = tree.node_metadata.find(child)) groups[c->kind].push_back(child);
  }
  return groups;
}

}  // namespace

void solve(const code::ASTMetadata& before_tree, const code::ASTMetadata& after_tree, ASTDiff& diff) {
  // Anchors are collected before anything is added, because pairing writes to the map this loop
  // walks.
  std::vector<std::pair<std::uint32_t, std::pair<NodeId, NodeId>>> anchors;
  for (const auto& [b, a] : diff.before_to_after.nodes()) {
    if (a == 0) continue;
    const code::ASTNodeMetadata* record = before_tree.node_metadata.find(b);
    if (!record) continue;
    // The children follow their parent, each after the previous subtree.
    bool open = false;
    // Adding a child's subtree size to its preorder position gives the next sibling. With a parent
    // at 1 and children of sizes 1 and 3, the children sit at 2 and 3, and a further one at 6.
    for (std::uint32_t c = record->preorder_index + 1, k = 0; k < record->children.size() && !open; ++k) {
      open = !diff.before_to_after.contains_at(*before_tree.index, c);
      c += before_tree.subtree_sizes.by_preorder(c);
    }
    if (open) anchors.push_back({record->preorder_index, {b, a}});
  }
  // Hash map order is not stable. Sorting by preorder makes the result repeatable and takes outer
  // parents before the ones inside them.
  std::ranges::sort(anchors);

  for (const auto& [preorder, pair] : anchors) {
    const auto [b, a] = pair;
    const code::ASTNodeMetadata* before_record = before_tree.node_metadata.find(b);
    const code::ASTNodeMetadata* after_record = after_tree.node_metadata.find(a);
    if (!before_record || !after_record || after_record->children.empty()) continue;
    const Groups before_groups = unresolved_children(*before_record, before_tree, diff.before_to_after);
    if (before_groups.empty()) continue;
    const Groups after_groups = unresolved_children(*after_record, after_tree, diff.after_to_before);

    std::vector<std::string_view> kinds;
    for (const auto& [kind, members] : before_groups) kinds.push_back(kind);
    // Kinds are sorted for the same reason: one pairing can settle nodes that a later one would
    // want.
    std::ranges::sort(kinds);
    for (std::string_view kind : kinds) {
      const std::vector<NodeId>& before_members = before_groups.at(kind);
      const auto after_members = after_groups.find(kind);
      if (before_members.size() != 1 || after_members == after_groups.end() ||
          after_members->second.size() != 1)
        continue;
      const NodeId c = before_members.front(), d = after_members->second.front();
      // An earlier anchor of this pass may have resolved them.
      if (diff.before_to_after.contains(c) || diff.after_to_before.contains(d)) continue;
      nodes::anchor_pair_via_apted(c, d, before_tree, after_tree, kLabel,
                                   MappingOrigin::Tag::UniqueTypeMatching, diff);
    }
  }
}

}  // namespace diff::solve_unique_type_matching
