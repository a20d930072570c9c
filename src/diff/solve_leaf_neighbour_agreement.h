// A repeated token (an identifier, a literal, a comma) can be paired with
// the wrong copy. When a leaf's two neighbours are paired with siblings
// exactly one apart, the node between those siblings is where the leaf
// belongs; an equal, unpaired token there takes over the pairing.
#pragma once

#include "code/metadata.h"
#include "diff/ast_diff.h"

namespace diff::solve_leaf_neighbour_agreement {

// The leaf's former partner is left undecided for the final sweep.
void solve(const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta, ASTDiff& diff);

}  // namespace diff::solve_leaf_neighbour_agreement
