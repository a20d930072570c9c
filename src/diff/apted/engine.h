// The tree edit distance engine: APTED (all-path tree edit distance) on two
// forests with integer costs. Each forest is joined under a virtual root
// that costs nothing to delete or insert and can be renamed into nothing
// real. A run indexes both forests, chooses a decomposition strategy for
// every pair of subtrees and fills the delta matrix: for two real nodes x
// and y, the distance between the forests of their children.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "code/metadata.h"
#include "diff/apted/common/cost_model.h"
#include "diff/apted/common/resolve.h"
#include "diff/ast_diff.h"

namespace diff::apted::engine {

using code::NodeId;
using Index = std::uint64_t;
inline constexpr Index kNoIndex = UINT64_MAX;
// Unset cells of the result; readers take them as 0.
inline constexpr std::uint64_t kUnset = UINT64_MAX;

template <class T>
struct Matrix {
  std::size_t rows = 0;
  std::size_t cols = 0;
  std::vector<T> cells;

  Matrix() = default;
  Matrix(std::size_t r, std::size_t c, T fill) : rows(r), cols(c), cells(r * c, fill) {}
  // As a fresh Matrix(r, c, fill), keeping the storage already held.
  void reset(std::size_t r, std::size_t c, T fill) {
    rows = r;
    cols = c;
    cells.assign(r * c, fill);
  }
  T& at(std::size_t r, std::size_t c) { return cells[r * cols + c]; }
  const T& at(std::size_t r, std::size_t c) const { return cells[r * cols + c]; }
};

// One side's forest under its virtual root (preorder index 0). Arrays have
// one entry per node; "rev" orders run right to left.
struct AptedIndexer {
  std::vector<NodeId> nodes;  // 0 for the virtual root
  std::vector<Index> parents;
  std::vector<std::vector<Index>> children;
  std::vector<Index> sizes;
  std::vector<Index> pre_to_post;
  std::vector<Index> post_to_pre;
  std::vector<Index> post_leftmost_leaf;  // by postorder index
  std::vector<Index> pre_to_rev_pre;
  std::vector<Index> rev_pre_to_pre;
  std::vector<Index> rev_post_rightmost_leaf;  // by N - 1 - preorder index
  std::vector<Index> prev_leaf;
  std::vector<Index> rev_prev_leaf;  // by right-to-left preorder index
  std::vector<std::uint8_t> is_leftmost_child;
  std::vector<std::uint8_t> is_rightmost_child;
  std::vector<Index> left_keyroot_sum;
  std::vector<Index> right_keyroot_sum;
  std::vector<Index> inner_path_cost;
  std::vector<Index> delete_sum;
  std::vector<Index> insert_sum;
  Index node_count = 0;
  Index leftmost_leaf_children = 0;
  Index rightmost_leaf_children = 0;

  // Roots already in `side` (and nodes without a record) stay out with
  // their subtrees. Subtree costs are left zero.
  static AptedIndexer build(const code::ASTMetadata& tree, std::span<const NodeId> roots,
                            const DirectionMap& side);
  void fill_subtree_costs(const code::ASTMetadata& tree);

  bool is_leaf(Index v) const { return sizes[v] == 1; }
  Index leftmost_leaf(Index v) const { return post_to_pre[post_leftmost_leaf[pre_to_post[v]]]; }
  Index rightmost_leaf(Index v) const { return v + sizes[v] - 1; }
};

// Counters of one run, for tests and benchmarks.
struct EngineStats {
  std::uint64_t spf_path_calls = 0;
  std::uint64_t spf_a_calls = 0;
  // Bytes of the largest table a single-path function allocated.
  std::uint64_t largest_table_bytes = 0;
};

// Everything one run computes on, built once: labels, keys and every rename
// cost, so that the inner loops only read matrix cells.
struct EngineCtx {
  EngineCtx(const AptedIndexer& before_index, const AptedIndexer& after_index,
            const code::ASTMetadata& before_tree, const code::ASTMetadata& after_tree,
            const std::uint32_t& operator_mask, const common::resolve::ContainmentCtx* containment);

  std::vector<const code::ASTNodeMetadata*> before_labels;
  std::vector<const code::ASTNodeMetadata*> after_labels;
  std::vector<common::RenKey> before_ren_keys;
  std::vector<common::RenKey> after_ren_keys;
  std::vector<common::resolve::ContainmentKey> before_keys;
  std::vector<common::resolve::ContainmentKey> after_keys;
  // Costs and distances are bounded by the node counts (1e9 marks an
  // impossible rename), so 32-bit cells hold them exactly at half the
  // cache footprint.
  Matrix<std::uint32_t> ren_costs;  // [before][after]
  // The transposes of the rename costs and of the run's delta, filled by
  // run_apted: a path in the after tree then walks rows too. The
  // single-path functions write every delta cell to both.
  Matrix<std::uint32_t> ren_costs_t;  // [after][before]
  Matrix<std::int32_t> delta_t;
  const AptedIndexer& before_index;
  const AptedIndexer& after_index;
  const std::uint32_t& operator_mask;
  const common::resolve::ContainmentCtx* containment;
  bool scratch_borrowed = false;
  Matrix<std::int32_t> scratch_before_path;
  Matrix<std::int32_t> scratch_after_path;
  // spf_a's tables, refilled by each call instead of allocated anew.
  Matrix<std::int32_t> spf_a_s;
  Matrix<std::int32_t> spf_a_t;
  std::vector<std::int64_t> spf_a_q, spf_a_fn, spf_a_ft;

  // Off restricts the strategy to left and right paths (a test switch).
  bool inner_paths = true;
  EngineStats stats;
};

enum class PathType { Left, Right, Inner };
std::string_view to_string(PathType type);

// Full delta matrix of a run, virtual roots included; -1 is unset.
using DeltaMatrix = Matrix<std::int32_t>;

// Whether the strategy visits the trees in postorder (else in reverse
// preorder); only the before tree decides.
bool strategy_sweeps_left(const AptedIndexer& before_index);

// Path ids per subtree pair (see the decoding in gted); they stay within
// twice the node counts.
using StrategyMatrix = Matrix<std::int32_t>;
StrategyMatrix compute_strategy(const EngineCtx& ctx);

// Strategy, prefill and decomposition from the two virtual roots.
DeltaMatrix run_apted(EngineCtx& ctx);

// The delta cells of the real nodes (row r, column c: preorder r + 1 and
// c + 1 of the engine's index), kUnset where 0 or never computed; at least
// a 1 x 1 matrix. With `ren_costs`, the run's rename costs (by the
// engine's index, virtual roots included) are handed over there.
Matrix<std::uint64_t> compute_delta(
    std::size_t before_count, std::size_t after_count, const code::ASTMetadata& before_tree,
    const code::ASTMetadata& after_tree, const std::uint32_t& operator_mask,
    std::span<const NodeId> before_roots, std::span<const NodeId> after_roots,
    const DirectionMap& before_to_after, const DirectionMap& after_to_before,
    const common::resolve::ContainmentCtx* containment, EngineStats* stats = nullptr,
    Matrix<std::uint32_t>* ren_costs = nullptr);

void gted(EngineCtx& ctx, DeltaMatrix& delta, const StrategyMatrix& strategy, Index offset,
          Index v, Index w);

// Preorder index of the node's leftmost (rightmost with `right`) leaf.
Index pre_to_extreme_leaf(const AptedIndexer& index, bool right, Index node);
// Appends the key roots of `root` for a left (right) path from `leaf`.
void collect_key_roots(const AptedIndexer& index, bool right, Index root, Index leaf,
                       std::vector<Index>& out);

// Single-path functions: v lies in the tree holding the path (the before
// tree when `path_in_before`), w in the other. Both return the distance
// between the subtrees of v and w.
std::int64_t spf_path(EngineCtx& ctx, DeltaMatrix& delta, bool right, bool path_in_before, Index v,
                      Index w);
std::int64_t spf_a(EngineCtx& ctx, DeltaMatrix& delta, bool path_in_before, Index v, Index w,
                   Index leaf);

namespace apted_debug {
// APTED_DEBUG is set (to any valid Unicode value); read once per process.
bool enabled();
}  // namespace apted_debug

}  // namespace diff::apted::engine
