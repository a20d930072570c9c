// A stack of nested if-let expressions rewritten as one if whose condition
// is a let chain: pairs the outer ifs, their keywords, the bodies and each
// condition with its chain element, which the general matchers would
// otherwise report as moved. Rust kinds only; other languages find nothing.
#pragma once

#include <tree_sitter/api.h>

#include <optional>

#include "code/code.h"
#include "code/metadata.h"
#include "diff/ast_diff.h"
#include "diff/node_cache.h"

namespace diff::solve_nested_condition_collapse {

struct ConditionAndBlock {
  TSNode condition;
  TSNode block;
};

// Present when the node has exactly two named children, the second a block.
std::optional<ConditionAndBlock> condition_and_block(TSNode node);

// Pairs `before` with `after` and descends through the children that hash
// descent would pair; nothing when `before` is already decided.
void map_identical_subtree(TSNode before, TSNode after, const code::ASTMetadata& before_meta,
                           const code::ASTMetadata& after_meta, ASTDiff& diff);

// Collapses the chain that starts at `candidate`; false (and nothing
// written) when it is not one.
bool try_collapse(TSNode candidate, const NodeCache& cache, const code::ASTMetadata& before_meta,
                  const code::ASTMetadata& after_meta, ASTDiff& diff);

void solve(const NodeCache& cache, const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta,
           ASTDiff& diff);

}  // namespace diff::solve_nested_condition_collapse
