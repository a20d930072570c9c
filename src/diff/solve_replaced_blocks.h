// A block replaced by another at the same place (a match by a let-else,
// one loop by another) is recorded deleted on one side and inserted on the
// other, and so are its brackets and its head, though a line such as "};"
// or "for (;;) {" reads the same on both sides.
//
// Between two children of a paired parent that are paired with children of
// its partner, the one deleted statement of a kind holding a block and the
// one inserted statement of that kind pair as shells: their equal tokens,
// their blocks and those blocks' brackets, not the statements inside.
//
// Then a bracket left deleted inside a deleted node, on a line of brackets
// and terminators only, is paired with the equal bracket left so inserted
// when the token beside it is paired with the token beside that one: the
// block's own last (first) token first, then the one after (before) it.
#pragma once

#include <string_view>

#include "code/metadata.h"
#include "diff/ast_diff.h"

namespace diff::solve_replaced_blocks {

void solve(const code::ASTMetadata& before, std::string_view before_text, const code::ASTMetadata& after,
           std::string_view after_text, ASTDiff& diff);

}  // namespace diff::solve_replaced_blocks
