// Tie-break context of one forest resolution: which matches the engine may
// make cheaply, given the pairs already mapped inside the two forests.
#pragma once

#include <cstdint>
#include <vector>

#include "code/metadata.h"

namespace diff::apted::common::resolve {

using code::NodeId;

struct ContainmentKey {
  bool has_position = false;
  // Anchors of the node's side that precede it in document order.
  std::uint64_t position = 0;
  // Where the node's nearest already-mapped descendants went; null for none.
  const std::vector<NodeId>* targets = nullptr;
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
                             const code::ParentTable& after_parents, NodeId before,
                             NodeId after, const ContainmentKey& before_key,
                             const ContainmentKey& after_key, std::uint64_t cost) const;
};

}  // namespace diff::apted::common::resolve
