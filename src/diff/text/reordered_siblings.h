// Nodes whose order among their siblings changed: both sides paint them
// moved, whether they kept their text or were edited inside.
#pragma once

#include "code/node_id.h"
#include "diff/ast_diff.h"
#include "diff/node_cache.h"

namespace diff::text {

struct ReorderedNodes {
  code::NodeSet before;
  code::NodeSet after;
};

// For every mapped parent pair, the named children mapped to children of
// the partner parent that fall outside the heaviest run kept in order
// (weighted by rows, then bytes, so the shorter side of a swap is the one
// that moved, as a line diff would show it).
// Each such child and its partner are listed on their sides.
ReorderedNodes reordered_siblings(const ASTDiff& diff, const NodeCache& cache);

}  // namespace diff::text
