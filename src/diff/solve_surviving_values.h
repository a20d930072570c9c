// A name or value that survived an edit of the expression around it:
// x = f(a) rewritten as x = g(h(a)) leaves a unpaired on both sides
// although its nearest paired ancestors are partners and it is the only
// unpaired leaf of its text below each of them.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "code/metadata.h"
#include "diff/ast_diff.h"

namespace diff::solve_surviving_values {

void solve(const code::ASTMetadata& before, const code::ASTMetadata& after, ASTDiff& diff);

// The nearest proper ancestor that `map` pairs, with its partner.
std::optional<std::pair<code::NodeId, code::NodeId>> paired_ancestor(const code::ASTMetadata& tree,
                                                                     const DirectionMap& map,
                                                                     code::NodeId node);

// The unpaired named, non-comment leaves with a text in `root`'s subtree,
// by text.
using LeavesByText = absl::flat_hash_map<std::string_view, std::vector<code::NodeId>>;
LeavesByText unpaired_leaves_by_text(const code::ASTMetadata& tree, const DirectionMap& map, code::NodeId root);

}  // namespace diff::solve_surviving_values
