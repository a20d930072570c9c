// Reordering repaired after the edit-distance passes, which keep positions
// and so report permuted elements as changed: groups of updated leaves
// under one paired parent are re-paired by their texts, and a paired node
// whose named children are a permutation of its partner's gets each child
// (with the punctuation between them) paired with its equal.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <tree_sitter/api.h>

#include "code/code.h"
#include "code/metadata.h"
#include "diff/ast_diff.h"
#include "diff/node_cache.h"

namespace diff::solve_permuted_leaves {

struct Sides {
  const code::Code& before;
  const code::Code& after;
  const code::ASTMetadata& before_meta;
  const code::ASTMetadata& after_meta;
  const NodeCache& cache;
};

// Both steps: leaf groups, then reordered sequences.
void solve(const Sides& sides, ASTDiff& diff);
void solve_leaf_groups(const Sides& sides, ASTDiff& diff);
void solve_reordered_sequences(const Sides& sides, ASTDiff& diff);

// The node's source text; empty when its range does not fit the source or
// cuts a character.
std::string_view node_text(TSNode node, std::string_view source);

// Each named child of `before` with its equal among `after`'s, then the
// delimiters and separators; none unless `after`'s children are a true
// permutation of `before`'s with the same punctuation.
std::optional<std::vector<std::pair<TSNode, TSNode>>> reordering_pairs(TSNode before, TSNode after,
                                                                       std::string_view before_source,
                                                                       std::string_view after_source);

// The node and all its descendants, the node first.
std::vector<TSNode> subtree(TSNode node);

// Whether `node` is `ancestor` or lies below it.
bool within(TSNode node, TSNode ancestor);

}  // namespace diff::solve_permuted_leaves
