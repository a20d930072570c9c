// A leaf whose unchanged twin sits unpaired in the same simple statement on
// the other side: f(a) rewritten as f(b, a) may leave a paired with b as
// an update and the new a alone. The update gives way to the identical
// twin; a leaf left unpaired in a paired statement finds its sole twin
// there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "code/metadata.h"
#include "diff/ast_diff.h"
#include "diff/leaf_index.h"
#include "diff/solve_renamed_twins_statements.h"

namespace diff::solve_renamed_twins {

void solve(const code::ASTMetadata& before, const code::ASTMetadata& after, ASTDiff& diff);

// The named leaves of one tree that its map leaves unpaired, by kind and
// text, each set in preorder: the twins in a subtree are a range of one set,
// not a walk over the subtree. A text's set is filled on its first
// question; after that every change of pairing must be reported.
class UnpairedLeaves {
 public:
  UnpairedLeaves(const code::ASTMetadata& tree, const DirectionMap& map, const LeafIndex& index)
      : tree_(tree), map_(map), index_(index) {}
  // Up to `limit` of those reading like `leaf` in `root`'s subtree, last first.
  std::vector<code::NodeId> in_subtree(code::NodeId root, const code::ASTNodeMetadata& leaf,
                                       std::size_t limit);
  // How many in the whole tree, counted up to `limit`.
  std::size_t count(const code::ASTNodeMetadata& leaf, std::size_t limit);
  // `id`'s pairing in the map changed.
  void changed(code::NodeId id);

 private:
  std::set<std::uint32_t>& of(std::string_view kind, std::string_view text);

  const code::ASTMetadata& tree_;
  const DirectionMap& map_;
  const LeafIndex& index_;
  absl::flat_hash_map<std::pair<std::string_view, std::string_view>, std::set<std::uint32_t>> sets_;
};

struct Side {
  const code::ASTMetadata& tree;
  const DirectionMap& map;  // this side to the other
  const LeafIndex& index;
  UnpairedLeaves& unpaired;
};

// The one unpaired twin on the other side that `node` (paired with
// `partner` there) should have been paired with, if there is exactly one.
std::optional<code::NodeId> sole_twin(const Side& own, const Side& other, code::NodeId node,
                                      code::NodeId partner);

}  // namespace diff::solve_renamed_twins
