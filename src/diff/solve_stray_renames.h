// The edit distance readily pairs two unrelated leaves of different text
// when that is cheaper than a delete and an insert. Such a rename misleads
// when the leaves' parents are neither partners nor alike and the before
// parent lost a named child anyway; those pairs are dissolved.
#pragma once

#include <vector>

#include "code/metadata.h"
#include "diff/ast_diff.h"

namespace diff::solve_stray_renames {

// A named child of `parent` other than `node` has no partner.
bool lost_named_sibling(const code::ASTMetadata& before_meta, NodeId parent, NodeId node,
                        const DirectionMap& before_to_after);

// The pairs to dissolve, chosen before any is, by preorder of both nodes.
std::vector<code::NodePair> candidates(const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta,
                                       const ASTDiff& diff);

// Both leaves of a dissolved pair are left undecided for the final sweep.
void solve(const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta, ASTDiff& diff);

}  // namespace diff::solve_stray_renames
