// One step of the descent below two paired nodes: which child goes with
// which. Reads metadata only; mappings are the caller's business.
#pragma once

#include <tree_sitter/api.h>

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "code/metadata.h"

namespace diff::hash_tree_matching {

struct ChildPairs {
  std::vector<std::pair<TSNode, TSNode>> pairs;
  // Some child went with an after child at another index.
  bool reordered = false;
};

// Children of ordinary nodes pair by index when their kinds agree. Under a
// commutative container (judged by the before node's kind) each before
// child takes the nearest unused after child of its kind with the same
// unordered hash, then leftovers the same by unordered shape hash.
ChildPairs pair_children_for_descent(TSNode before_node, TSNode after_node,
                                     const code::ASTMetadata& before_metadata,
                                     const code::ASTMetadata& after_metadata);

// What the pairing reads of a child; the hashes only under a commutative
// container (0 for a child without one).
struct ChildKey {
  std::string_view kind;
  std::uint64_t unordered_hash = 0;
  std::uint64_t unordered_shape_hash = 0;
};

struct ChildIndexPairs {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  bool reordered = false;
};

// The same pairing over child keys, by index, for callers that walk the
// children from the metadata themselves.
ChildIndexPairs pair_child_indices(bool commutative, std::span<const ChildKey> before,
                                   std::span<const ChildKey> after);

}  // namespace diff::hash_tree_matching
