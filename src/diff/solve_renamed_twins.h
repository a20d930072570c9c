// A leaf whose unchanged twin sits unpaired in the same simple statement on
// the other side: f(a) rewritten as f(b, a) may leave a paired with b as
// an update and the new a alone. The update gives way to the identical
// twin; a leaf left unpaired in a paired statement finds its sole twin
// there.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "code/metadata.h"
#include "diff/ast_diff.h"
#include "diff/solve_renamed_twins_statements.h"

namespace diff::solve_renamed_twins {

void solve(const code::ASTMetadata& before, const code::ASTMetadata& after, ASTDiff& diff);

// The named leaves of `root`'s subtree with the leaf's kind and text that
// `map` leaves unpaired, in the order of a depth-first walk.
std::vector<code::NodeId> unpaired_twins(const code::ASTMetadata& tree, code::NodeId root,
                                         const code::ASTNodeMetadata& leaf, const DirectionMap& map);

// The leaves of one tree by (kind, text), built once per pass so that
// counting the unpaired copies of a leaf does not scan the whole tree.
class LeafIndex {
 public:
  explicit LeafIndex(const code::ASTMetadata& tree);
  // Childless nodes with that kind and text, named or not, in preorder.
  std::span<const code::NodeId> leaves(const code::ASTNodeMetadata& like) const;
  // The named ones among them that `map` leaves unpaired.
  std::size_t unpaired_copies(const code::ASTNodeMetadata& like, const DirectionMap& map) const;

 private:
  const code::ASTMetadata& tree_;
  absl::flat_hash_map<std::pair<std::string_view, std::string_view>, std::vector<code::NodeId>> leaves_;
};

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
