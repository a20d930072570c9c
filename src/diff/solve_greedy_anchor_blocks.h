// Block-like statements (blocks, ifs, matches, switches) still unmapped
// after the other syntax-aware matchers, paired when they sit at the same
// place below corresponding mapped ancestors and their children mostly
// agree; each pair is then aligned by the tree edit distance.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "code/language.h"
#include "code/metadata.h"
#include "diff/ast_diff.h"

namespace diff::solve_greedy_anchor_blocks {

using code::NodeId;

inline constexpr std::string_view kLabel = "greedy_anchor_block";
// Pairs dearer than this are left alone.
inline constexpr double kMaxCost = 0.8;

bool is_candidate_kind(std::string_view kind, code::Language language);

// The unmapped nodes of a candidate kind with more than one child and more
// than three nodes, in preorder.
std::vector<NodeId> collect_candidates(const code::ASTMetadata& tree, const DirectionMap& side,
                                       code::Language language);

// Where a candidate sits: what its nearest mapped ancestor corresponds to
// (the partner on the before side, the ancestor itself on the after side;
// none without one) and the kinds from below that ancestor down to the node.
struct Key {
  std::optional<NodeId> anchor;
  std::vector<std::string_view> path;
  friend bool operator==(const Key&, const Key&) = default;
  template <class H>
  friend H AbslHashValue(H h, const Key& k) {
    return H::combine(std::move(h), k.anchor, k.path);
  }
};
Key before_key(NodeId node, const code::ASTMetadata& tree, const DirectionMap& before_to_after);
Key after_key(NodeId node, const code::ASTMetadata& tree, const DirectionMap& after_to_before);

// The share of the two subtrees' nodes that an alignment of their child
// lists leaves unpaired, pairing only identical children: 0 for equal child
// sequences, below 1 otherwise. None without metadata or sizes.
std::optional<double> cost_ratio(NodeId before, NodeId after, const code::ASTMetadata& before_tree,
                                 const code::ASTMetadata& after_tree);

void solve(const code::ASTMetadata& before_tree, const code::ASTMetadata& after_tree, ASTDiff& diff);

}  // namespace diff::solve_greedy_anchor_blocks
