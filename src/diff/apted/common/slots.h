// Repair of the per-node decisions of one forest resolution. An optimal edit
// script only counts edits: it will pair a lone ";" with one far away, or a
// call with the inner call of a new wrapper instead of the wrapper that took
// its place. These steps move such matches back into the syntactic slot
// they came from, before anything is written into the diff.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "code/metadata.h"
#include "diff/apted/common/edit_mapping.h"
#include "diff/ast_diff.h"

namespace diff::apted::common::slots {

// What one repair run reads; the decisions are passed alongside.
struct View {
  const code::ASTMetadata& before_tree;
  const code::ASTMetadata& after_tree;
  const ASTDiff& diff;
  const code::ParentTable& before_parents;
  const code::ParentTable& after_parents;
  code::NodeSet before_roots;
};

using BeforeDecisions = code::NodeMap<BeforeDecision>;
using AfterDecisions = code::NodeMap<AfterDecision>;

// Runs the repair steps in their fixed order.
void improve_slot_alignment(const code::ASTMetadata& before_tree,
                            const code::ASTMetadata& after_tree, const ASTDiff& diff,
                            std::span<const NodeId> before_roots,
                            const code::ParentTable& before_parents,
                            const code::ParentTable& after_parents, BeforeDecisions& before,
                            AfterDecisions& after);

// Drops fresh matches that neither their kinds nor their surroundings back.
void validate_fresh_matches(const View& view, BeforeDecisions& before, AfterDecisions& after);
// Moves a match up to a same-kind wrapper that sits in the expected slot.
void pull_up_wrapped_matches(const View& view, BeforeDecisions& before, AfterDecisions& after);
// Moves a delimiter's match into the container its partner's parent pairs with.
void repair_delimiter_slots(const View& view, BeforeDecisions& before, AfterDecisions& after);
// Aligns the children of every matched pair and matches unmatched pairs
// that share a slot, descending into what it matches.
void promote_same_slot_pairs(const View& view, BeforeDecisions& before, AfterDecisions& after);
// Re-pairs a leaf child of `p` matched outside `q` with the one unmatched
// leaf of `q` that has its kind and text.
void repair_leaf_slots(const View& view, NodeId p, NodeId q, BeforeDecisions& before,
                       AfterDecisions& after);

// The partner the repair assumes for a node: its decision's, or, for a node
// without decision, its partner in the diff.
std::optional<NodeId> before_match_target(const View& view, const BeforeDecisions& before,
                                          NodeId node);
std::optional<NodeId> after_match_target(const View& view, const AfterDecisions& after,
                                         NodeId node);

bool update_context_supported(const View& view, const BeforeDecisions& before, NodeId b, NodeId a);
bool has_nearby_matched_ancestor(const View& view, const BeforeDecisions& before, NodeId b);
// Some leaf below (or at) the node is more than punctuation.
bool subtree_has_content(NodeId node, const code::ASTMetadata& tree);

// For every node below the roots, where the topmost already-mapped nodes of
// its subtree went; nodes whose list is empty have no entry.
code::NodeMap<std::vector<NodeId>> compute_pruned_targets(std::span<const NodeId> roots,
                                                          const code::ASTMetadata& tree,
                                                          const DirectionMap& side);

// Appends the topmost nodes below `node` (or the node itself) that `side`
// holds, in document order.
void collect_pruned_chunk_pairs(NodeId node, const code::ASTMetadata& tree,
                                const DirectionMap& side, std::vector<NodeId>& out);

}  // namespace diff::apted::common::slots
