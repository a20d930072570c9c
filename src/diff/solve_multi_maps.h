// A statement copied into both branches of a conditional (or two such
// copies merged into one): one copy is paired with the single occurrence,
// the other would show as wholly new. Both copies and the occurrence are
// recorded as one group instead, node by node.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "code/metadata.h"
#include "diff/ast_diff.h"

namespace diff::solve_multi_maps {

// One run with the before tree holding the copies, then one with the after.
void solve(const code::ASTMetadata& before, const code::ASTMetadata& after, ASTDiff& diff);

// No node of the subtree is paired.
bool fully_unmatched(code::NodeId node, const code::ASTMetadata& tree, const DirectionMap& map);

// Ancestor kinds, nearest first, up to and including the enclosing
// function; an else-if chain reads as one "elif".
std::vector<std::string_view> nesting(code::NodeId node, const code::ASTMetadata& tree);

// Whether the nearest common ancestor of the two is an if, with the two
// below different children of it.
bool in_two_branches(const code::ASTMetadata& tree, code::NodeId a, code::NodeId b);

std::optional<code::NodeId> enclosing_function(code::NodeId node, const code::ASTMetadata& tree);

struct Copy {
  code::NodeId extra;    // the unpaired copy
  code::NodeId paired;   // the other copy, on the same side
  code::NodeId partner;  // the paired copy's partner
};
// The outermost copies with the `own` tree holding two of them.
std::vector<Copy> find_copies(const code::ASTMetadata& own, const code::ASTMetadata& other,
                              const DirectionMap& own_map, const DirectionMap& other_map, const ASTDiff& diff);

}  // namespace diff::solve_multi_maps
