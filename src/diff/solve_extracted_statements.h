// A function split into a wrapper and a new function, a body moved into a
// new function, a helper inlined: the tree edit distance records the
// container of the statements as deleted on one side and inserted on the
// other, so statements that stayed as they were are painted deleted there
// and inserted here. A statement deleted on the before side is paired with
// an equal or nearly equal statement inserted on the after side when one of
// the two sits in a body recorded as deleted or inserted whole; what is
// inside the pair is aligned child by child. The range walk then shows the
// pair moved where it changed place among its neighbours.
#pragma once

#include "code/metadata.h"
#include "diff/ast_diff.h"

namespace diff::solve_extracted_statements {

void solve(const code::ASTMetadata& before, const code::ASTMetadata& after, ASTDiff& diff);

// Dice coefficient of two sorted multisets of token hashes, in [0, 1].
double token_similarity(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b);

}  // namespace diff::solve_extracted_statements
