// Consistency of a diff record against its node cache. Nothing keeps the
// record's three views in step automatically, so a pass that forgets a
// removal leaves a stale link that only shows up as a wrong painting much
// later; this names it at the step that made it.
#pragma once

#include <string>
#include <vector>

#include "diff/ast_diff.h"
#include "diff/node_cache.h"

namespace diff {

// What breaks the invariants, sorted; empty when the record is sound:
// - every direction entry is a node of its side, its partner a node of the
//   other side or 0, and a mapping exists under the pair;
// - a non-zero partner links back, unless both are members of one group;
// - every mapping is linked from at least one side, deletes and inserts
//   from theirs with 0, and its kind suits its key;
// - the group tables point at groups that list the node;
// - with `complete`, every node of the cache is decided.
// Nodes are described by side, kind and start byte, never by id.
std::vector<std::string> invariant_violations(const ASTDiff& diff, const NodeCache& cache,
                                              bool complete);

}  // namespace diff
