// Identical-subtree matching by hash: pairs subtrees of the before tree with
// subtrees of the after tree that hash alike, choosing among copies by
// position (corrected by the shift learned from earlier pairs) and by how
// much of the two subtrees agrees, and maps each accepted pair with the
// descendants that pair beneath it.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "code/code.h"
#include "code/metadata.h"
#include "code/node_id.h"
#include "diff/ast_diff.h"
#include "diff/ast_mapping.h"
#include "diff/hash_tree_matching_positions.h"
#include "diff/node_cache.h"

namespace diff::hash_tree_matching {

using code::NodeId;

// Given the before tree's metadata, the candidate ids in the order they are
// tried.
using Selector = std::function<std::vector<NodeId>(const code::ASTMetadata&)>;

// Named reference nodes and every subtree of more than 44 nodes, larger
// subtrees first (equal sizes by start byte), so that a subtree is tried
// before its own parts.
std::vector<NodeId> build_extended_node_list(const code::ASTMetadata& before);

struct NodeSelectionConfig {
  // The selector of the first call: the extended node list.
  Selector to_node_list_selector() const;
};

struct PairCost {
  MappingKind kind = MappingKind::Identical;
  std::uint64_t cost = 0;
  friend bool operator==(const PairCost&, const PairCost&) = default;
};

// Kind and cost of mapping `before_id` to `after_id`: Identical when the
// unordered hashes agree, Update for two leaves, otherwise Match, costing 1
// unless both nodes' own texts hash alike.
PairCost pair_cost(NodeId before_id, NodeId after_id, const code::ASTMetadata& before,
                   const code::ASTMetadata& after);

// Groups the selected before candidates by `bucket_hash`, pairs each with
// an after node of the same hash from `after_nodes_by_hash`, checks the
// pair against nearer look-alikes and maps it with its descendants: the
// root pair under `root_origin`, the rest under `descendant_origin`.
// `shifts` carries the offsets of earlier pairs in and this call's out.
void solve_with_hash_map(const code::Code& before, const code::Code& after, const NodeCache& cache,
                         ASTDiff& diff, const code::NodeTable<std::uint64_t>& bucket_hash,
                         const code::HashIndex& after_nodes_by_hash, MappingOrigin root_origin,
                         MappingOrigin descendant_origin, ShiftMap& shifts,
                         const Selector& selector);

}  // namespace diff::hash_tree_matching
