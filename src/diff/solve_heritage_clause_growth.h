// A class or interface body that hash matching paired as identical but
// that starts elsewhere only because the heading in front of it grew or
// shrank (an added base class, a longer implements list). Such pairs are
// re-tagged so that the renderers show the body as staying in place.
#pragma once

#include <tree_sitter/api.h>

#include <optional>

#include "code/code.h"
#include "code/metadata.h"
#include "diff/ast_diff.h"
#include "diff/node_cache.h"

namespace diff::solve_heritage_clause_growth {

// The nearest previous sibling (named or not) that `held` holds.
std::optional<NodeId> nearest_mapped_prev_sibling_id(TSNode node, const DirectionMap& held);

// Whether everything paired in front of the two nodes stayed paired in
// order: both have no paired previous sibling, or the nearest ones are
// partners.
bool shift_explained_by_preceding_insertion(TSNode before, TSNode after, const ASTDiff& diff);

// Rewrites origins only; pairs and removes nothing.
void solve(const code::Code& before, const code::Code& after, const NodeCache& cache,
           const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta, ASTDiff& diff);

}  // namespace diff::solve_heritage_clause_growth
