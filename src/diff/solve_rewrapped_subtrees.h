// An identical pair whose after node sits elsewhere only because new code
// was wrapped around it (an added if, an extra block level) did not move
// in the reader's sense. Such pairs keep their mapping under an origin of
// their own, so that they are told apart from code that moved elsewhere.
#pragma once

#include "code/metadata.h"
#include "diff/ast_diff.h"
#include "diff/node_cache.h"

namespace diff::solve_rewrapped_subtrees {

// Rewrites origins only.
void solve(const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta, const NodeCache& cache,
           ASTDiff& diff);

}  // namespace diff::solve_rewrapped_subtrees
