// Grammars that make the ";" a sibling of the statement it ends rather
// than its last child: a paired statement pulls the ";" after it to the
// ";" after its partner, whatever either was paired with before.
#pragma once

#include <optional>

#include "code/metadata.h"
#include "diff/ast_diff.h"

namespace diff::solve_sibling_terminators {

void solve(const code::ASTMetadata& before, const code::ASTMetadata& after, ASTDiff& diff);

struct Neighbours {
  std::optional<code::NodeId> next;
  std::optional<code::NodeId> previous;
};
// The children right after and right before the node in its parent's list.
Neighbours neighbours(const code::ASTMetadata& tree, code::NodeId node);

}  // namespace diff::solve_sibling_terminators
