// Inner nodes whose content is already accounted for: a before node whose
// mapped children all sit under one after node is anchored to it and the
// pair aligned by the tree edit distance; a node whose children are all
// deleted (inserted) is deleted (inserted) itself. Deepest nodes first, so
// a decision counts for the parent above it in the same run.
#pragma once

#include <string_view>
#include <vector>

#include "code/metadata.h"
#include "diff/ast_diff.h"

namespace diff::solve_bottom_up_propagation {

using code::NodeId;

inline constexpr std::string_view kLabel = "bottom_up_propagation";

// Depth descending, then preorder, then list position; a node missing from
// a table counts 0 there.
void sort_deepest_first(std::vector<NodeId>& nodes, const code::ASTMetadata& tree);

void solve(const code::ASTMetadata& before_tree, const code::ASTMetadata& after_tree, ASTDiff& diff);

}  // namespace diff::solve_bottom_up_propagation
