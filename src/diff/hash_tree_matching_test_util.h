// The hash matching tests' two calls, run on the pass harness.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "code/code.h"
#include "code/node_id.h"
#include "diff/ast_diff.h"
#include "diff/hash_tree_matching.h"
#include "diff/node_cache.h"
#include "diff/solve_hash_descent.h"
#include "testing/pass_harness.h"

namespace diff {

// Readable failure messages for mappings.
inline void PrintTo(const ASTMapping& m, std::ostream* os) {
  *os << fmt::format("{} {} {}", m.origin, m.kind, m.cost);
}

}  // namespace diff

namespace diff::hash_tree_matching::testing {

// The first call of the pipeline: the extended node list, unordered hashes.
inline void match(PassHarness& h,
                  const Selector& selector = NodeSelectionConfig{}.to_node_list_selector()) {
  const code::ASTMetadata& bm = h.before_meta();
  solve_with_hash_map(h.before(), h.after(), h.cache(), h.diff(), bm.node_unordered_hash,
                      h.after_meta().nodes_by_unordered_hash, MappingOrigin::Tag::HashMatch,
                      MappingOrigin::Tag::IdenticalDescendants, h.shifts(), selector);
}

inline void descend(PassHarness& h) {
  solve_hash_descent::solve(h.before(), h.after(), h.cache(), h.diff(), h.shifts());
}

}  // namespace diff::hash_tree_matching::testing
