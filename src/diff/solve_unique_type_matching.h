// Below a mapped parent pair, a child that is the only unresolved one of
// its kind on both sides is taken to be the same child, whatever its
// content, and the two subtrees are aligned by the tree edit distance.
#pragma once

#include <string_view>

#include "code/metadata.h"
#include "diff/ast_diff.h"

namespace diff::solve_unique_type_matching {

inline constexpr std::string_view kLabel = "unique_type_matching";

void solve(const code::ASTMetadata& before_tree, const code::ASTMetadata& after_tree, ASTDiff& diff);

}  // namespace diff::solve_unique_type_matching
