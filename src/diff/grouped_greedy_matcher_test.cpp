#include "diff/grouped_greedy_matcher.h"

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace diff::grouped_greedy_matcher {
namespace {

using Pairs = std::vector<std::pair<NodeId, NodeId>>;
using Costs = std::map<std::pair<NodeId, NodeId>, double>;  // absent: rejected

constexpr ASTMapping kSeed{MappingOrigin::Tag::HashMatch, 0, MappingKind::Match};

struct Case {
  const char* name;
  std::vector<Candidate<std::string>> before, after;
  Costs costs;
  Pairs expected;
};

Pairs run(ASTDiff& diff, const Case& c) {
  Pairs accepted;
  solve(
      diff, c.before, c.after,
      [&](NodeId b, NodeId a) -> std::optional<double> {
        auto it = c.costs.find({b, a});
        if (it == c.costs.end()) return std::nullopt;
        return it->second;
      },
      [&](NodeId b, NodeId a) { accepted.emplace_back(b, a); });
  return accepted;
}

TEST(GroupedGreedyMatcher, CheapestFirstOneToOneWithinKeys) {
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"the cheaper of two before candidates wins",
       {{1, "k"}, {2, "k"}}, {{11, "k"}}, {{{1, 11}, 0.5}, {{2, 11}, 0.25}}, {{2, 11}}},
      {"equal costs: the earlier before candidate wins",
       {{1, "k"}, {2, "k"}}, {{11, "k"}}, {{{1, 11}, 0.5}, {{2, 11}, 0.5}}, {{1, 11}}},
      {"cost 0 goes first whatever the list order",
       {{1, "k"}, {2, "k"}}, {{11, "k"}, {12, "k"}},
       {{{1, 11}, 0.1}, {{1, 12}, 0.2}, {{2, 11}, 0.0}, {{2, 12}, 0.3}}, {{2, 11}, {1, 12}}},
      {"only equal keys are rated", {{1, "a"}, {2, "b"}}, {{11, "b"}, {12, "c"}},
       {{{1, 11}, 0.0}, {{1, 12}, 0.0}, {{2, 11}, 0.7}, {{2, 12}, 0.0}}, {{2, 11}}},
      {"a rejected pair leaves the node to another", {{1, "k"}, {2, "k"}}, {{11, "k"}},
       {{{2, 11}, 0.9}}, {{2, 11}}},
      {"infinity sorts last and negative zero first", {{1, "k"}, {2, "k"}, {3, "k"}},
       {{11, "k"}, {12, "k"}, {13, "k"}},
       {{{1, 11}, inf}, {{2, 12}, 0.0}, {{3, 13}, -0.0}}, {{3, 13}, {2, 12}, {1, 11}}},
      {"empty before list", {}, {{11, "k"}}, {{{1, 11}, 0.0}}, {}},
      {"empty after list", {{1, "k"}}, {}, {{{1, 11}, 0.0}}, {}},
  };
  for (const Case& c : cases) {
    ASTDiff diff;
    EXPECT_EQ(run(diff, c), c.expected) << c.name;
  }
}

TEST(GroupedGreedyMatcher, MappedNodesAndEarlierAcceptsAreRespected) {
  // 1 is mapped before the run; the accept step of (2, 11) also maps 3 and
  // 12, so their records, though cheap enough, are skipped.
  const Case c{"", {{1, "k"}, {2, "k"}, {3, "k"}}, {{11, "k"}, {12, "k"}},
               {{{1, 11}, 0.0}, {{2, 11}, 0.1}, {{3, 12}, 0.2}, {{2, 12}, 0.3}}, {}};
  ASTDiff diff;
  diff.add_mapping(1, 99, kSeed);
  Pairs accepted;
  solve(
      diff, c.before, c.after,
      [&](NodeId b, NodeId a) -> std::optional<double> {
        EXPECT_NE(b, 1u) << "a mapped node was rated";
        auto it = c.costs.find({b, a});
        return it == c.costs.end() ? std::nullopt : std::optional<double>(it->second);
      },
      [&](NodeId b, NodeId a) {
        accepted.emplace_back(b, a);
        diff.add_mapping(b, a, kSeed);
        diff.add_mapping(3, 0, kSeed);
        diff.add_mapping(0, 12, kSeed);
      });
  EXPECT_EQ(accepted, (Pairs{{2, 11}}));
}

}  // namespace
}  // namespace diff::grouped_greedy_matcher
