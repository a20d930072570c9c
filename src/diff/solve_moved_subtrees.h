// Code moved unchanged: a subtree still recorded as deleted while an
// identical subtree (same hash) is wholly unpaired on the after side. Small
// and repeated subtrees make this ambiguous, so candidates are filtered by
// size, several copies are told apart by their surroundings, the reference
// kinds around both must agree, and very small subtrees must already sit
// inside one paired ancestor.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <vector>

#include "code/language.h"
#include "code/metadata.h"
#include "diff/ast_diff.h"
#include "diff/node_cache.h"

namespace diff::solve_moved_subtrees {

// Scores must be at least this far apart for context to pick a copy.
inline constexpr float kContextMargin = 0.15f;
// More copies than this are not scored.
inline constexpr std::size_t kMaxScoredCopies = 32;

// (subtree size, start byte, node), largest first, then by start byte.
// `before_text` is the source `before_meta` was computed from.
std::vector<std::tuple<std::uint32_t, std::uint32_t, NodeId>> candidates(
    const code::ASTMetadata& before_meta, std::string_view before_text, const DirectionMap& before_to_after);

// Whether the best context score stands out from the second; computed in
// float, as the scores are, so the margin's own rounding decides ties.
bool clearly_better(float best, float second);

// The copy whose parent's sketch is clearly the most similar to that of
// `node`'s parent; nothing when no copy stands out.
std::optional<NodeId> disambiguate_by_context(NodeId node, std::span<const NodeId> copies,
                                              const code::ASTMetadata& before_meta,
                                              const code::ASTMetadata& after_meta);

// The kind of the outermost reference node (import, top-level declaration)
// among the node and its ancestors that `held` records alone.
std::optional<std::string_view> outermost_unmapped_reference_kind(NodeId node, const code::ASTMetadata& meta,
                                                                  const DirectionMap& held,
                                                                  code::Language language);

void claim_subtree(NodeId node, const code::ASTMetadata& meta, code::NodeSet& claimed);

void solve(const code::ASTMetadata& before_meta, std::string_view before_text, const code::ASTMetadata& after_meta,
           const NodeCache& cache, code::Language language, ASTDiff& diff);

}  // namespace diff::solve_moved_subtrees
