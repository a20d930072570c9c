// Seeds for the late passes' tests: records that earlier steps would have
// left, written over whole subtrees.
#pragma once

#include <vector>

#include "testing/pass_harness.h"

namespace diff::testing {

// Collects breadth first, with the root at the front. The vector serves as its own queue and grows
// during the loop, hence the index instead of iterators.
inline std::vector<NodeId> subtree(const code::ASTMetadata& meta, NodeId root) {
  std::vector<NodeId> out{root};
  for (std::size_t i = 0; i < out.size(); ++i)
    for (NodeId c : meta.node_metadata.at(out[i]).children) out.push_back(c);
  return out;
}

// Takes a root from the before tree and writes one deletion of cost 1 for each node, not one for
// the whole subtree.
inline void delete_subtree(PassHarness& h, NodeId root) {
  for (NodeId id : subtree(h.before_meta(), root))
    h.diff().add_mapping(id, 0, {MappingOrigin::Tag::Labelled, 1, MappingKind::Delete});
}

// The mirror case: the root must come from the after tree, and 0 fills the before side.
inline void insert_subtree(PassHarness& h, NodeId root) {
  for (NodeId id : subtree(h.after_meta(), root))
    h.diff().add_mapping(0, id, {MappingOrigin::Tag::Labelled, 1, MappingKind::Insert});
}

// Pairs just these two nodes; their descendants stay as they were.
inline void match(PassHarness& h, NodeId before, NodeId after, MappingKind kind = MappingKind::Match) {
  h.diff().add_mapping(before, after, {MappingOrigin::Tag::ResolveForest, 1, kind});
}

}  // namespace diff::testing
