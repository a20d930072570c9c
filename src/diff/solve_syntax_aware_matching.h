// The last matcher of the pending phase: what hashing left is paired with
// knowledge of the syntax, as anchors that the tree edit distance then
// aligns subtree by subtree: wide top-level items, declarations by
// qualified name, imports by what they import, and block-like statements
// below corresponding mapped ancestors.
#pragma once

#include "code/code.h"
#include "code/metadata.h"
#include "diff/ast_diff.h"
#include "diff/node_cache.h"
#include "diff/solve_syntax_aware_matching_imports.h"
#include "diff/solve_syntax_aware_matching_qualified_names.h"

namespace diff::solve_syntax_aware_matching {

// In order: large flat subtrees, qualified-name groups, import list overlap
// (Rust), import path similarity (one language on both sides), greedy anchor
// blocks. Only the last runs without trees.
void solve(const code::Code& before, const code::Code& after, const code::ASTMetadata& before_meta,
           const code::ASTMetadata& after_meta, const NodeCache& cache, ASTDiff& diff);

}  // namespace diff::solve_syntax_aware_matching
