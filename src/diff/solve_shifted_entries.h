// An entry added at one end of a list and another removed at the other end
// leave the entries between paired by position, each renamed to its
// neighbour's text. Where pairing the children of a matched parent by equal
// text keeps more of them unchanged than their present pairs do, they are
// paired that way instead, and the rest left to be inserted and deleted.
#pragma once

#include "code/metadata.h"
#include "diff/ast_diff.h"

namespace diff::solve_shifted_entries {

// Children paired with children of another parent, or the other way round,
// keep their pairs. The freed nodes are left undecided for the final sweep.
void solve(const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta, ASTDiff& diff);

}  // namespace diff::solve_shifted_entries
