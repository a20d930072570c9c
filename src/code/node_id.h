// Node identity: a node is keyed by its tree-sitter node id, which is unique
// across the trees alive at one time. 0 stands for "no node".
#pragma once

#include <cstdint>
#include <utility>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>
#include <tree_sitter/api.h>

namespace code {

using NodeId = std::uintptr_t;

inline NodeId node_id(TSNode node) { return reinterpret_cast<NodeId>(node.id); }

// Maps keyed by node ids or id pairs. Their iteration order is unspecified:
// anything that needs an order sorts, by preorder index, never by id.
template <class V>
using NodeMap = absl::flat_hash_map<NodeId, V>;
using NodeSet = absl::flat_hash_set<NodeId>;
using NodePair = std::pair<NodeId, NodeId>;
template <class V>
using NodePairMap = absl::flat_hash_map<NodePair, V>;

}  // namespace code
