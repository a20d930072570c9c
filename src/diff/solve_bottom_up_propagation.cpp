/*
 * Decides inner nodes from the decisions already made for their children. The before pass turns a
 * node into a deletion when all its children are deleted, and otherwise tries to pair it with the
 * one after node that holds its children's partners. The after pass then marks nodes whose
 * children are all inserted. Both go deepest first, so that a node decided in a pass can let its
 * parent be decided in the same pass.
 */
#include "diff/solve_bottom_up_propagation.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>

#include "diff/nodes.h"
#include "diff/nodes_pairing.h"

namespace diff::solve_bottom_up_propagation {

namespace {

constexpr ASTMapping kDelete{MappingOrigin::Tag::BottomUpPropagation, 1, MappingKind::Delete};
constexpr ASTMapping kInsert{MappingOrigin::Tag::BottomUpPropagation, 1, MappingKind::Insert};

// Gives null for leaves as well as for unknown ids. With no children to ask, the tests below would
// hold for a leaf at once and mark it deleted or inserted.
const code::ASTNodeMetadata* inner_record(const code::ASTMetadata& tree, NodeId id) {
  const code::ASTNodeMetadata* record = tree.node_metadata.find(id);
  return record && !record->children.empty() ? record : nullptr;
}

// The inner nodes that `held` lacks, deepest first. Taken in preorder, so
// a stable sort by depth gives the same order as sort_deepest_first
// without a lookup per node.
std::vector<NodeId> candidates(const code::ASTMetadata& tree, const DirectionMap& held) {
  std::vector<std::pair<std::uint32_t, NodeId>> by_depth;
  for (std::uint32_t i = 0; i < tree.node_count(); ++i) {
    if (tree.node_metadata.by_preorder(i).children.empty() || held.contains_at(*tree.index, i)) continue;
    by_depth.emplace_back(tree.depths.by_preorder(i), tree.index->id_at(i));
  }
  std::ranges::stable_sort(by_depth, [](const auto& x, const auto& y) { return x.first > y.first; });
  std::vector<NodeId> out;
  out.reserve(by_depth.size());
  for (const auto& entry : by_depth) out.push_back(entry.second);
  return out;
}

// Whether every child is decided and every partnered one hangs below one
// after node, which `parent` then holds; nothing in `parent` means every
// child is deleted. False for an undecided child, a partner that is the
// root, or partners below different nodes.
bool common_partner_parent(const code::ASTNodeMetadata& record, const code::ASTMetadata& after_tree,
                           const DirectionMap& before_to_after, std::optional<NodeId>& parent) {
  // The parent has to come in empty. With one child partnered to x, one deleted and one partnered
  // to y, the result is the shared parent of x and y; the deleted child has no say.
  for (NodeId child : record.children) {
    const std::optional<NodeId> partner = before_to_after.get(child);
    if (!partner) return false;
    if (*partner == 0) continue;
    const std::optional<NodeId> p = after_tree.parents.get(*partner);
    if (!p || (parent && *parent != *p)) return false;
    parent = p;
  }
  return true;
}

void propagate_before(const code::ASTMetadata& before_tree, const code::ASTMetadata& after_tree,
                      ASTDiff& diff) {
  const std::vector<NodeId> order = candidates(before_tree, diff.before_to_after);
  const code::Language language = before_tree.language;
  for (NodeId b : order) {
    // Asked again although candidates left out decided nodes, because pairs added in this loop may
    // have decided b since.
    if (diff.before_to_after.contains(b) || diff.before_to_after.empty()) continue;
    const code::ASTNodeMetadata* record = inner_record(before_tree, b);
    if (!record) continue;
    std::optional<NodeId> parent;
    if (!common_partner_parent(*record, after_tree, diff.before_to_after, parent)) continue;
    if (!parent) {
      diff.add_mapping(b, 0, kDelete);
      continue;
    }
    const code::ASTNodeMetadata* p = after_tree.node_metadata.find(*parent);
    // A parent that already has a decision, perhaps through an earlier candidate, is not taken
    // again, and b stays undecided here.
    if (!p || diff.after_to_before.contains(*parent)) continue;
    if (!nodes::kinds_update_allowed(record->kind, p->kind, language)) continue;
    nodes::anchor_pair_via_apted(b, *parent, before_tree, after_tree, kLabel,
                                 MappingOrigin::Tag::BottomUpPropagation, diff);
  }
}

void propagate_after(const code::ASTMetadata& after_tree, ASTDiff& diff) {
  // Nodes decided already cannot change: leaving them out now is the same
  // as skipping them in turn.
  const std::vector<NodeId> order = candidates(after_tree, diff.after_to_before);
  for (NodeId a : order) {
    if (diff.after_to_before.contains(a) || diff.after_to_before.empty()) continue;
    const code::ASTNodeMetadata* record = inner_record(after_tree, a);
    if (!record) continue;
    // An undecided child, or one with a real partner, rules the node out. Once the inner block of
    // a new statement is marked here, the statement itself can follow later in the loop.
    const bool all_inserted = std::ranges::all_of(record->children, [&](NodeId child) {
      const std::optional<NodeId> partner = diff.after_to_before.get(child);
      return partner && *partner == 0;
    });
    if (all_inserted) diff.add_mapping(0, a, kInsert);
  }
}

}  // namespace

void sort_deepest_first(std::vector<NodeId>& nodes, const code::ASTMetadata& tree) {
  struct Keyed {
    std::uint32_t depth, preorder;
    std::size_t position;
    NodeId id;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const std::uint32_t* depth = tree.depths.find(nodes[i]);
    const code::ASTNodeMetadata* record = tree.node_metadata.find(nodes[i]);
    // A node without a recorded depth gets 0 and so sorts with the root at the end.
    keyed.push_back({depth ? *depth : 0, record ? record->preorder_index : 0, i, nodes[i]});
  }
  // Preorder and then the position on entry break ties, so the result is fixed though this sort is
  // not stable. Depths 2, 5, 5 with preorders 1, 9, 4 give the third node, the second, then the
  // first.
  std::ranges::sort(keyed, [](const Keyed& x, const Keyed& y) {
    if (x.depth != y.depth) return x.depth > y.depth;
    return std::tie(x.preorder, x.position) < std::tie(y.preorder, y.position);
  });
  for (std::size_t i = 0; i < keyed.size(); ++i) nodes[i] = keyed[i].id;
}

void solve(const code::ASTMetadata& before_tree, const code::ASTMetadata& after_tree, ASTDiff& diff) {
  propagate_before(before_tree, after_tree, diff);
  propagate_after(after_tree, diff);
}

}  // namespace diff::solve_bottom_up_propagation
