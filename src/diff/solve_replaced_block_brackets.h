// A block replaced by another at the same place (a match by a let-else,
// one loop by another) is recorded deleted on one side and inserted on the
// other, and so are its brackets, though a line such as "};" reads the
// same on both sides. A bracket left deleted inside a deleted node, on a
// line of brackets and terminators only, is paired with the equal bracket
// left so inserted when the token beside it is paired with the token beside
// that one: the block's own last (first) token first, then the one after
// (before) the block.
#pragma once

#include <string_view>

#include "code/metadata.h"
#include "diff/ast_diff.h"

namespace diff::solve_replaced_block_brackets {

void solve(const code::ASTMetadata& before, std::string_view before_text, const code::ASTMetadata& after,
           std::string_view after_text, ASTDiff& diff);

}  // namespace diff::solve_replaced_block_brackets
