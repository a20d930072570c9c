// What the earlier steps leave unmatched: the maximal subtrees without a
// mapped node, paired when identical and otherwise resolved segment by
// segment between those pairs, so that no region stays undecided. Also the
// similarity of two nodes that hash matching breaks its ties with.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include "code/code.h"
#include "code/metadata.h"
#include "diff/ast_diff.h"

namespace diff::apted::common::residual {

using code::NodeId;

// The matcher label of everything the residual phase writes.
inline constexpr std::string_view kLabel = "fast_fallback";

// Appends, in tree order, the roots of the maximal subtrees strictly below
// `node` that hold no node of `side`; returns whether `node`'s subtree
// holds one.
bool collect_unmatched_roots(NodeId node, const code::ASTMetadata& tree, const DirectionMap& side,
                             std::vector<NodeId>& out);

// The roots that `side` does not hold, in input order.
std::vector<NodeId> filter_mapped_nodes(std::span<const NodeId> roots, const DirectionMap& side);

namespace text_token_jaccard {
// Runs of word characters, and every other non-blank character alone.
absl::flat_hash_set<std::string_view> tokens(std::string_view text);
}  // namespace text_token_jaccard

// In [0, 1]: token overlap of two non-blank leaf texts, else the estimated
// overlap of the two subtrees' sketches (0 without both).
float entry_similarity(const code::ASTMetadata& before_tree, NodeId before,
                       const code::ASTMetadata& after_tree, NodeId after);

absl::flat_hash_map<std::uint64_t, std::size_t> count_occurrences(std::span<const std::uint64_t> keys);

// One residual root against another: data-literal elements first, then the
// engine.
void resolve_residual_pair(NodeId before, NodeId after, const code::ASTMetadata& before_tree,
                           const code::ASTMetadata& after_tree, const std::uint32_t& family_mask,
                           std::string_view label, ASTDiff& diff);

// Two runs of different lengths: pairs found by shape, by similarity or as
// mutual best matches are resolved; the rest is deleted and inserted.
void resolve_unequal_segment_via_kind_only_anchors(std::span<const NodeId> before,
                                                   std::span<const NodeId> after,
                                                   const code::ASTMetadata& before_tree,
                                                   const code::ASTMetadata& after_tree,
                                                   std::string_view label, ASTDiff& diff);

// Entry names of a segment's nodes, so that a node whose name changed to one
// the other side still uses elsewhere is never paired by similarity.
struct NameGuard {
  std::vector<std::optional<std::string>> before;
  std::vector<std::optional<std::string>> after;

  static NameGuard build(std::span<const NodeId> before, std::span<const NodeId> after,
                         const code::ASTMetadata& before_tree, const code::ASTMetadata& after_tree);
  bool vetoes(std::size_t i, std::size_t j) const;
};

// Text of the first child of an identifier kind or of a "*_name" kind.
std::optional<std::string> entry_name(const code::ASTMetadata& tree, NodeId node);

namespace align_segment_by_mutual_similarity {
// Text of the first child of an identifier kind.
std::optional<std::string> declared_name(const code::ASTMetadata& tree, NodeId node);
}  // namespace align_segment_by_mutual_similarity

using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;
// Order-keeping pairs of similarity at least 0.9, heaviest in total.
Pairs similarity_alignment(std::span<const NodeId> before, std::span<const NodeId> after,
                           const code::ASTMetadata& before_tree,
                           const code::ASTMetadata& after_tree, const NameGuard& guard);
// Pairs each the other's unique best (at least 0.3), only when they cover
// the shorter side in order.
Pairs mutual_best_alignment(std::span<const NodeId> before, std::span<const NodeId> after,
                            const code::ASTMetadata& before_tree,
                            const code::ASTMetadata& after_tree, const NameGuard& guard);

// The residual phase on two trees' metadata; nothing for a side without a
// tree (empty metadata).
void resolve_residual(const code::ASTMetadata& before_tree, const code::ASTMetadata& after_tree,
                      ASTDiff& diff);

}  // namespace diff::apted::common::residual
