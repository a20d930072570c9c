// The last matching pass: leaves no node undecided. Earlier passes that only
// dissolve pairs rely on it to settle the nodes they freed.
#pragma once

#include "code/code.h"
#include "diff/ast_diff.h"
#include "diff/node_cache.h"

namespace diff::solve_unresolved_nodes {

// Pairs the two roots when neither is decided, then records every node the
// direction maps do not hold as deleted (before) or inserted (after), in
// document order, deletes first. Nodes already held, with 0 included, keep
// their mappings.
void solve(const code::Code& before, const code::Code& after, const NodeCache& cache,
           ASTDiff& diff);

}  // namespace diff::solve_unresolved_nodes
