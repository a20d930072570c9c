// A simple statement whose content moved away (or in): return a + b;
// rewritten as return total; after a + b moved into a new assignment
// above. The two return statements stay unpaired although the statement
// itself stayed; its keyword and punctuation should not be painted. Under
// two paired parents, the one unpaired shell of a kind on each side is
// paired when content of one of them was paired elsewhere, and what is
// left unpaired inside is paired level by level.
#pragma once

#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "code/metadata.h"
#include "diff/ast_diff.h"

namespace diff::solve_statement_shells {

void solve(const code::ASTMetadata& before, const code::ASTMetadata& after, ASTDiff& diff);

// A statement with children that is no block and has no body.
bool is_shell_statement(const code::ASTMetadata& tree, code::NodeId node);

// Children with a record that `map` leaves unpaired, by kind, in child order.
using ByKind = std::map<std::string_view, std::vector<code::NodeId>>;
ByKind removed_by_kind(const code::ASTMetadata& tree, code::NodeId node, const DirectionMap& map);

struct Removed {
  std::map<std::pair<std::string_view, std::string_view>, std::vector<code::NodeId>> leaves;  // by (kind, text)
  ByKind inner;
};
Removed removed_children(const code::ASTMetadata& tree, code::NodeId node, const DirectionMap& map);

// Whether something strictly below `node` is paired outside `partner`'s
// subtree on the other side.
bool holds_moved_content(const code::ASTMetadata& tree, const code::ASTMetadata& other, code::NodeId node,
                         code::NodeId partner, const DirectionMap& map);

// Whether `node` is the only unpaired node of its kind in `root`'s subtree
// (the root itself aside).
bool sole_removed_of_kind(const code::ASTMetadata& tree, code::NodeId root, code::NodeId node,
                          const DirectionMap& map);

// Pairs the two shells, then their unpaired children, recursively.
void pair_shell(const code::ASTMetadata& before, const code::ASTMetadata& after, code::NodeId x,
                code::NodeId y, ASTDiff& diff);

}  // namespace diff::solve_statement_shells
