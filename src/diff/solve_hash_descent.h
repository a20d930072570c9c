// The hash descent: a second round of hash matching over the reference
// nodes left unpaired, bucketed by shape (texts ignored), so that landmarks
// whose contents changed still pair with their counterparts.
#pragma once

#include <vector>

#include "code/code.h"
#include "code/metadata.h"
#include "code/node_id.h"
#include "diff/ast_diff.h"
#include "diff/hash_tree_matching.h"
#include "diff/node_cache.h"

namespace diff::solve_hash_descent {

// The reference nodes in stored order, imports left out.
std::vector<code::NodeId> select_nodes(const code::ASTMetadata& before);

// Runs after the first hash matching, reading and extending its shifts.
void solve(const code::Code& before, const code::Code& after, const NodeCache& cache, ASTDiff& diff,
           hash_tree_matching::ShiftMap& shifts);

}  // namespace diff::solve_hash_descent
