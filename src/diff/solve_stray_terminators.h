// A ";" is content-free, so the earlier steps readily pair the terminators
// of two unrelated statements. Such a match is dissolved unless the two
// statements it closes are partners; the final sweep settles the freed
// terminators.
#pragma once

#include "code/metadata.h"
#include "diff/ast_diff.h"

namespace diff::solve_stray_terminators {

void solve(const code::ASTMetadata& before, const code::ASTMetadata& after, ASTDiff& diff);

// The statement each ";" leaf closes that closes one: ";" -> its parent,
// when the ";" is the last of at least two children.
code::NodeMap<code::NodeId> closed_statements(const code::ASTMetadata& tree);

}  // namespace diff::solve_stray_terminators
