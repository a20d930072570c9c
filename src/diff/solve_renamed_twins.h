// A leaf whose unchanged twin sits unpaired in the same simple statement on
// the other side: f(a) rewritten as f(b, a) may leave a paired with b as
// an update and the new a alone. The update gives way to the identical
// twin; a leaf left unpaired in a paired statement finds its sole twin
// there.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>


#include "code/metadata.h"
#include "diff/ast_diff.h"
#include "diff/leaf_index.h"
#include "diff/solve_renamed_twins_statements.h"

namespace diff::solve_renamed_twins {

void solve(const code::ASTMetadata& before, const code::ASTMetadata& after, ASTDiff& diff);

// The named leaves of `root`'s subtree with the leaf's kind and text that
// `map` leaves unpaired, in the order of a depth-first walk.
std::vector<code::NodeId> unpaired_twins(const code::ASTMetadata& tree, code::NodeId root,
                                         const code::ASTNodeMetadata& leaf, const DirectionMap& map);

// The named leaves of the whole tree with the leaf's kind and text that
// `map` leaves unpaired, counted up to `enough`: a common name has
// thousands of copies, and a caller asking for a sole one stops at two.
std::size_t unpaired_copies(const code::ASTMetadata& tree, const LeafIndex& index,
                            const code::ASTNodeMetadata& leaf, const DirectionMap& map,
                            std::size_t enough = std::numeric_limits<std::size_t>::max());

struct Side {
  const code::ASTMetadata& tree;
  const DirectionMap& map;  // this side to the other
  const LeafIndex& index;
};

// The one unpaired twin on the other side that `node` (paired with
// `partner` there) should have been paired with, if there is exactly one.
std::optional<code::NodeId> sole_twin(const Side& own, const Side& other, code::NodeId node,
                                      code::NodeId partner);

}  // namespace diff::solve_renamed_twins
