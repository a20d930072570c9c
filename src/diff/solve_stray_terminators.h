// A ";" is content-free, so the earlier steps readily pair the terminators
// of two unrelated statements. Such a match is dissolved unless the two
// statements it closes are partners; the final sweep settles the freed
// terminators.
#pragma once

#include <optional>

#include "code/metadata.h"
#include "diff/ast_diff.h"

namespace diff::solve_stray_terminators {

void solve(const code::ASTMetadata& before, const code::ASTMetadata& after, ASTDiff& diff);

// The statement a ";" leaf closes: its parent, when the ";" is the last of
// at least two children.
std::optional<code::NodeId> closed_statement(const code::ASTMetadata& tree, code::NodeId node);

}  // namespace diff::solve_stray_terminators
