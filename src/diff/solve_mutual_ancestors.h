// An undecided before node and an undecided after node that each cover the
// other's paired content are one construct: everything paired below the
// one lands below the other and back. Such nodes are paired as changed
// when their kinds may stand for each other.
#pragma once

#include <vector>

#include "code/code.h"
#include "code/metadata.h"
#include "diff/ast_diff.h"

namespace diff::solve_mutual_ancestors {

// For every node of this tree whose subtree (itself included) holds a
// paired node: the lowest common ancestor, in the other tree, of all
// their partners.
code::NodeMap<NodeId> aggregate_lca(NodeId root, const code::ASTMetadata& meta,
                                    const code::ASTMetadata& other_meta, const DirectionMap& held);

void solve(const code::Code& before, const code::Code& after, const code::ASTMetadata& before_meta,
           const code::ASTMetadata& after_meta, ASTDiff& diff);

}  // namespace diff::solve_mutual_ancestors
