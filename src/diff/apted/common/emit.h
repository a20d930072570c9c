// Writing the outcome of a resolution into the diff: the kind and cost of a
// matched pair, subtrees emitted from per-node decisions, pruned subtrees
// and identical subtrees mapped node by node. Every record carries the
// origin Labelled with the resolution's label.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "code/metadata.h"
#include "diff/apted/common/edit_mapping.h"
#include "diff/ast_diff.h"
#include "diff/ast_mapping.h"

namespace diff::apted::common {

// What emission reads of one forest resolution.
struct ResolveCtx {
  const code::ASTMetadata& before_tree;
  const code::ASTMetadata& after_tree;
  const code::NodeMap<BeforeDecision>& before_decisions;
  const code::NodeMap<AfterDecision>& after_decisions;
  // Whether the node or a node below it is matched (decided or in the diff).
  const code::NodeMap<bool>& before_has_match_below;
  const code::NodeMap<bool>& after_has_match_below;
  std::string_view label;
};

enum class Side : std::uint8_t { Before = 0, After = 1 };

// Kind and cost of the pair; both nodes must have records.
std::pair<MappingKind, std::uint64_t> classify_match(NodeId before, NodeId after,
                                                     const code::ASTMetadata& before_tree,
                                                     const code::ASTMetadata& after_tree,
                                                     std::uint32_t family_mask);

// Records the node's subtree (with its partner's, when matched) and returns
// the number of edits under it.
std::uint64_t emit_subtree(Side side, NodeId node, const ResolveCtx& ctx, ASTDiff& diff);

// How a pruned node is recorded: its side's direction map and its key.
struct PruneSide {
  DirectionMap& (*direction)(ASTDiff&);
  code::NodePair (*key)(NodeId);
};
inline constexpr PruneSide kDeleteSide{
    [](ASTDiff& d) -> DirectionMap& { return d.before_to_after; },
    [](NodeId id) {
      return code::NodePair{id, 0};
    }};
inline constexpr PruneSide kInsertSide{
    [](ASTDiff& d) -> DirectionMap& { return d.after_to_before; },
    [](NodeId id) {
      return code::NodePair{0, id};
    }};

using SubtreeCostFn = std::uint64_t (*)(NodeId, const code::ASTMetadata&);

// Records every node of the subtree as deleted (inserted), each with the
// cost of its own subtree; matched nodes and their subtrees stay as they are.
void add_prune_mappings(NodeId node, const code::ASTMetadata& tree, std::string_view label,
                        ASTDiff& diff, PruneSide side, MappingKind kind, SubtreeCostFn cost);

// Maps two subtrees with equal hashes node by node, children by position.
void emit_identical_subtree(NodeId before, NodeId after, const code::ASTMetadata& before_tree,
                            const code::ASTMetadata& after_tree, std::string_view label,
                            ASTDiff& diff);

// Fills `memo` for the node's subtree: whether the node or a descendant is
// matched in the diff or by its decision.
bool compute_has_match_below(NodeId node, const code::ASTMetadata& tree,
                             const DirectionMap& side_map, const code::NodeMap<Decision>& decisions,
                             code::NodeMap<bool>& memo);

}  // namespace diff::apted::common
