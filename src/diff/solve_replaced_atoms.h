// A value replaced by another in the same slot: in a paired call,
// comparison or type, the only unpaired argument on each side is a single
// token or a literal, and the two read better as one changed value than
// as a deletion beside an insertion. The keyword of a built-in type of two
// paired declarations of one name gets the same treatment.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "code/metadata.h"
#include "diff/ast_diff.h"
#include "diff/leaf_index.h"

namespace diff::solve_replaced_atoms {

void solve(const code::ASTMetadata& before, const code::ASTMetadata& after, ASTDiff& diff);
void pair_builtin_type_keywords(const code::ASTMetadata& before, const code::ASTMetadata& after,
                                ASTDiff& diff);

bool is_builtin_type_wrapper(const code::ASTMetadata& tree, code::NodeId node);
std::optional<code::NodeId> declared_name(const code::ASTMetadata& tree, code::NodeId node);
bool is_value_slot(const code::ASTMetadata& tree, code::NodeId node);
bool is_value_slot(const code::ASTMetadata& tree, const code::ASTNodeMetadata& record);
bool is_atom(const code::ASTMetadata& tree, code::NodeId node);
// The node and its descendants, the node first, later children before
// earlier ones.
std::vector<code::NodeId> subtree(const code::ASTMetadata& tree, code::NodeId node);
// The texts of the subtree's leaves in `subtree` order, joined by U+0001.
std::string atom_text(const code::ASTMetadata& tree, code::NodeId node);

struct SoleChild {
  std::size_t position;  // among the named children
  code::NodeId child;
  std::size_t named_children;
};
// The only named child that holds no paired node; none when there are
// several, none, or an unpaired child holds a paired node.
std::optional<SoleChild> sole_unpaired_child(const code::ASTMetadata& tree, code::NodeId node,
                                             const DirectionMap& map);

// How many unpaired atoms free of paired nodes carry each atom text.
struct AtomTexts {
  absl::flat_hash_map<std::string_view, std::size_t> counts;
  std::deque<std::string> joined;  // the texts of atoms with children
};
AtomTexts unpaired_atom_texts(const code::ASTMetadata& tree, const DirectionMap& map);

// Whether the identifier atom has an unpaired namesake elsewhere whose
// sibling reads `other_text`: a swap of names, not a replaced value.
bool named_after(const code::ASTMetadata& tree, const LeafIndex& index, code::NodeId atom,
                 std::string_view other_text, const DirectionMap& map);

}  // namespace diff::solve_replaced_atoms
