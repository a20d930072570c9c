// Forest resolution: pairs the nodes of two forests with the
// tree-edit-distance engine and writes the mappings into the diff; and the
// tie-break context that tells the engine which matches it may make
// cheaply, given the pairs already mapped inside the two forests.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <string_view>
#include <vector>

#include "code/metadata.h"
#include "code/node_id.h"
#include "diff/ast_diff.h"

namespace diff::apted::common::resolve {

using code::NodeId;

struct ContainmentKey {
  bool has_position = false;
  // Anchors of the node's side that precede it in document order.
  std::uint64_t position = 0;
  // Where the node's nearest already-mapped descendants went; null for none.
  const std::vector<NodeId>* targets = nullptr;
  // The node's subtree as preorder positions of its side, and the least and
  // greatest preorder position of its targets on the other side: the
  // targets lie in a subtree exactly when that range does. Unplaced when a
  // node has no position, and the parents are climbed instead.
  bool placed = false;
  std::uint32_t first = 0, end = 0;
  bool targets_placed = false;
  std::uint32_t least_target = 0, greatest_target = 0;
};

struct ContainmentCtx {
  // Preorder indices of the anchor pairs, ascending, of equal length.
  std::vector<std::uint32_t> before_positions;
  std::vector<std::uint32_t> after_positions;
  // Nodes without targets have no entry.
  code::NodeMap<std::vector<NodeId>> before_targets;
  code::NodeMap<std::vector<NodeId>> after_targets;
  const code::ParentTable* before_parents = nullptr;
  const code::ParentTable* after_parents = nullptr;
  const code::ASTMetadata* before_tree = nullptr;
  const code::ASTMetadata* after_tree = nullptr;

  ContainmentKey before_key(NodeId node) const;
  ContainmentKey after_key(NodeId node) const;

  // The rename cost of (before, after) once the keys have had their say: 3
  // when a match would pull an already-mapped descendant out of the other
  // subtree or cross an anchor; otherwise `cost`. Costs above 2 pass as is.
  std::uint64_t adjust_keyed(const code::ParentTable& before_parents,
                             const code::ParentTable& after_parents, NodeId before, NodeId after,
                             const ContainmentKey& before_key, const ContainmentKey& after_key,
                             std::uint64_t cost) const;
};

// Each root stands for its whole subtree; both root lists are consumed.
// Mappings made here carry `label`. Afterwards `mappings` holds (before
// root, after root) exactly when the engine paired those two roots.
void resolve_forest(std::vector<code::NodeId> before_roots, std::vector<code::NodeId> after_roots,
                    const code::ASTMetadata& before, const code::ASTMetadata& after,
                    std::uint32_t family_mask, std::string_view label, ASTDiff& diff);

// Above this many node pairs a single pair never reaches the engine, whose
// memory grows with the product.
inline constexpr std::uint64_t kMaxNodePairs = 600'000;

// A pair too large for the engine: the roots are paired (or deleted and
// inserted when their kinds may not update) and their children aligned as
// sequences.
void resolve_oversized_pair(NodeId before, NodeId after, const code::ASTMetadata& before_tree,
                            const code::ASTMetadata& after_tree, std::uint32_t family_mask,
                            std::string_view label, ASTDiff& diff);

// Labels of the callers whose earlier pairs must keep new matches in order.
bool is_anchor_label(std::string_view label);

// The pairs already mapped at the top of the two forests, as preorder
// indices, reduced to a longest chain increasing on both sides.
std::pair<std::vector<std::uint32_t>, std::vector<std::uint32_t>> anchor_positions(
    std::span<const NodeId> before_roots, std::span<const NodeId> after_roots,
    const code::ASTMetadata& before_tree, const code::ASTMetadata& after_tree, const ASTDiff& diff);

}  // namespace diff::apted::common::resolve
