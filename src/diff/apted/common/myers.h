// The one sequence aligner: Myers' O(ND) difference algorithm over 64-bit
// keys, bounded by an edit budget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <string_view>

#include "code/node_id.h"

namespace code {
struct ASTMetadata;
}

namespace diff {
struct ASTDiff;
}

namespace diff::apted::common::myers {

// (i, j) with a[i] == b[j]; a match list increases strictly in both.
using Match = std::pair<std::size_t, std::size_t>;

// Inclusive range of iteration numbers; an exhausted range runs nothing.
struct IterationRange {
  std::size_t first = 0;
  std::size_t last = 0;
  bool exhausted = false;
};

// A longest common subsequence of a and b, or none when they differ by more
// than max_d edits (or a has 2^32 keys or more). Empty when either is empty.
std::optional<std::vector<Match>> myers_lcs(std::span<const std::uint64_t> a,
                                            std::span<const std::uint64_t> b,
                                            std::size_t max_d);

// Runs the iterations of `iterations` over the frontier v, whose diagonal k
// lives at v[offset + 1 + k] (v holds at least 2 * offset + 3 entries).
// Before iteration d > 0 the row d - 1 is appended to `trace` when given.
// Returns the iteration at which both sequences are exhausted, or none.
std::optional<std::size_t> myers_forward(std::span<const std::uint64_t> a,
                                         std::span<const std::uint64_t> b,
                                         std::size_t offset, std::span<std::uint64_t> v,
                                         const IterationRange& iterations,
                                         std::vector<std::uint32_t>* trace);

// The match list of a search that finished at iteration d, from the trace
// of its rows 0 to d - 1.
std::vector<Match> backtrack_myers(std::span<const std::uint32_t> trace, std::size_t n,
                                   std::size_t m, std::size_t d);

// A node is flat from this many children (named and anonymous) on: too wide
// for a tree edit distance run over its children.
inline constexpr std::size_t kFlatChildCount = 50;

// A copy of the node's children when it is flat; none otherwise or when the
// tree has no record of it.
std::optional<std::vector<code::NodeId>> flat_children(code::NodeId node, const code::ASTMetadata& tree);

// The node's one flat child; none when it has no record, no flat child or
// more than one.
std::optional<code::NodeId> sole_flat_child(code::NodeId node, const code::ASTMetadata& tree);

// Tree callers align subtrees by their hashes. A node without a hash gets a
// key of its own, so that it aligns with nothing.
std::vector<std::uint64_t> subtree_hash_keys(std::span<const code::NodeId> nodes,
                                             const code::ASTMetadata& tree, bool before_side);
// Both nodes have subtree hashes and they are equal.
bool same_subtree_hash(code::NodeId before, code::NodeId after, const code::ASTMetadata& before_tree,
                       const code::ASTMetadata& after_tree);

// One stretch of two child lists between consecutive anchors (children
// matched to each other in order), without the children already mapped.
struct Segment {
  std::vector<code::NodeId> before;
  std::vector<code::NodeId> after;
  friend bool operator==(const Segment&, const Segment&) = default;
};

// Always one segment more than there are anchors; a mapped child whose
// partner lies behind the previous anchor's is no anchor.
std::vector<Segment> split_into_anchored_segments(std::span<const code::NodeId> before,
                                                  std::span<const code::NodeId> after,
                                                  const diff::ASTDiff& diff);

// Aligns the children of two nodes too wide (or too large) for one tree
// edit distance run: identical children by hash, then members by identity,
// then the rest as small forests. `oversized` is set for the children of a
// pair too large for the engine, which may pass larger forests on.
void resolve_child_sequence(std::vector<code::NodeId> before, std::vector<code::NodeId> after,
                            const code::ASTMetadata& before_tree,
                            const code::ASTMetadata& after_tree, bool oversized,
                            std::string_view label, diff::ASTDiff& diff);

// Resolves the leftovers whose member identity (kind label and name, by the
// before tree's language) occurs equally often on both sides, pair by pair,
// and removes them from the lists.
void anchor_leftovers_by_member_name(std::vector<code::NodeId>& before,
                                     std::vector<code::NodeId>& after,
                                     const code::ASTMetadata& before_tree,
                                     const code::ASTMetadata& after_tree, std::string_view label,
                                     diff::ASTDiff& diff);

}  // namespace diff::apted::common::myers
