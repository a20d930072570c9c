// Under a paired parent the edit distance sometimes deletes a token on one
// side and inserts the same token (kind and text) on the other. Such
// orphans are paired one for one when both sides hold as many of them and
// their neighbours agree with the pairing.
#pragma once

#include <map>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "code/metadata.h"
#include "diff/ast_diff.h"

namespace diff::solve_orphaned_leaves {

// (kind, text) -> orphaned leaf children, by start byte; the map's order
// is the order the keys are visited in.
using LeafGroups = std::map<std::pair<std::string_view, std::string_view>, std::vector<NodeId>>;

// Paired parents (before, after) with a child recorded as deleted, by the
// before parent's preorder index.
std::vector<std::pair<NodeId, NodeId>> candidate_parents(const code::ASTMetadata& before_meta,
                                                         const DirectionMap& before_to_after);

// The children that `held` records with 0 and that are leaves, grouped.
LeafGroups leaf_groups(std::span<const NodeId> children, const code::ASTMetadata& meta,
                       const DirectionMap& held);

void solve(const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta, ASTDiff& diff);

}  // namespace diff::solve_orphaned_leaves
