// Two import statements paired only because both are imports in similar
// places: when their paths share no word, every match between the two
// subtrees is dissolved, so the reader sees one import gone and another
// added rather than one changed import. The freed nodes are settled by the
// final sweep.
#pragma once

#include <span>
#include <string>
#include <vector>

#include <absl/container/flat_hash_set.h>

#include "code/metadata.h"
#include "diff/ast_diff.h"

namespace diff::solve_unrelated_imports {

void solve(const code::ASTMetadata& before, const code::ASTMetadata& after, ASTDiff& diff);

// The node and its descendants, the node first, later children before
// earlier ones.
std::vector<code::NodeId> subtree(const code::ASTMetadata& tree, code::NodeId node);

// The words of the listed leaves (runs of letters and digits, letter case
// kept), without the import keywords.
absl::flat_hash_set<std::string> path_tokens(const code::ASTMetadata& tree,
                                             std::span<const code::NodeId> nodes);

}  // namespace diff::solve_unrelated_imports
