// Work on pairs of subtrees that cannot see one another, done on worker
// threads with the result of doing it pair by pair in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "code/metadata.h"
#include "code/node_id.h"
#include "diff/ast_diff.h"

namespace diff::parallel_pairs {

using code::NodeId;

struct Pair {
  NodeId before = 0;
  NodeId after = 0;
};

// Worker threads for one batch; 1 runs everything on the caller. Tests set
// it to compare results; the default is the core count, at most
// kMaxWorkers.
inline constexpr std::size_t kMaxWorkers = 16;
std::size_t worker_limit();
void set_worker_limit(std::size_t limit);

// A node's subtree as preorder positions.
struct Span {
  std::uint32_t first = 0;
  std::uint32_t end = 0;  // one past the subtree's last preorder index
};
// None when the node has no record.
std::optional<Span> span_of(NodeId node, const code::ASTMetadata& tree);

// Whether no node of `nodes` lies inside the subtree of another.
bool disjoint_subtrees(std::span<const NodeId> nodes, const code::ASTMetadata& tree);

// Runs step(pair, diff) for every pair as if in order, on overlays of
// `diff` (`ASTDiff::over`) on worker threads, and applies their changes here in the order of
// `pairs`. That equals the steps in order provided each step changes only
// nodes of its own pair's subtrees and the subtrees are disjoint; both are
// checked. False, with `diff` untouched, when a check fails or the batch is
// too small to be worth threads: the caller then takes its sequential road.
bool run(std::span<const Pair> pairs, const code::ASTMetadata& before, const code::ASTMetadata& after,
         const std::function<void(const Pair&, ASTDiff&)>& step, ASTDiff& diff);

}  // namespace diff::parallel_pairs
