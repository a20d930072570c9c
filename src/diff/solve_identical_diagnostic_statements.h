// Print, log, assert and panic statements are short and repeated, so hash
// matching leaves copies of them unpaired when a file holds several. The
// remaining ones are paired with identical unpaired copies, larger first,
// each with the earliest copy on the after side.
#pragma once

#include "code/code.h"
#include "code/language.h"
#include "code/metadata.h"
#include "diff/ast_diff.h"
#include "diff/node_cache.h"

namespace diff::solve_identical_diagnostic_statements {

// Both Codes must have a tree; `language` is the before side's, used for
// both.
void solve(const code::Code& before, const code::Code& after, const NodeCache& cache,
           const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta,
           code::Language language, ASTDiff& diff);

}  // namespace diff::solve_identical_diagnostic_statements
