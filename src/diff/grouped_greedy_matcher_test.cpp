/*
 * Checks solve on hand-made candidate lists with a cost table, then uses solve as the yardstick
 * for take_in_batches on a parsed Python file. The small cases cover order, ties and rejected
 * pairs, and how mapped nodes are left out. The batch test runs one set of candidates under
 * several cost orders and worker limits and expects the same mappings as the sequential loop.
 */
#include "diff/grouped_greedy_matcher.h"

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "testing/pass_harness.h"

namespace diff::grouped_greedy_matcher {
namespace {

using Pairs = std::vector<std::pair<NodeId, NodeId>>;
using Costs = std::map<std::pair<NodeId, NodeId>, double>;  // absent: rejected

// One fixed mapping for every write, so that comparing two diffs comes down to which pairs they
// hold.
constexpr ASTMapping kSeed{MappingOrigin::Tag::HashMatch, 0, MappingKind::Match};

struct Case {
  const char* name;
  std::vector<Candidate<std::string>> before, after;
  Costs costs;
  Pairs expected;
};

// The accept step only notes the pair and leaves the diff alone, so one-to-one pairing here has to
// come from solve's own used sets.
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
  // Sorting uses a strong order, which puts -0.0 before 0.0. Under a plain less-than the two would
  // tie, and (2, 12) would come before (3, 13) because its candidate is listed first.
  const double inf = std::numeric_limits<double>::infinity();
  // In the cost 0 case (2, 11) is taken first, which rules out (1, 11) at 0.1, and 1 goes to 12 at
  // 0.2.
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
  // The partner 99 is in neither list; all that matters is that 1 counts as mapped.
  diff.add_mapping(1, 99, kSeed);
  Pairs accepted;
  solve(
      diff, c.before, c.after,
      [&](NodeId b, NodeId a) -> std::optional<double> {
        // rate drops mapped nodes before it asks for a cost, so the callback must not see 1.
        EXPECT_NE(b, 1u) << "a mapped node was rated";
        auto it = c.costs.find({b, a});
        return it == c.costs.end() ? std::nullopt : std::optional<double>(it->second);
      },
      [&](NodeId b, NodeId a) {
        accepted.emplace_back(b, a);
        diff.add_mapping(b, a, kSeed);
        // These two writes mark 3 and 12 as mapped without pairing them with each other. The
        // record (3, 12) is in neither used set, so only the recheck against the diff can stop it;
        // (2, 12) falls because 2 is used.
        diff.add_mapping(3, 0, kSeed);
        diff.add_mapping(0, 12, kSeed);
      });
  EXPECT_EQ(accepted, (Pairs{{2, 11}}));
}

// Holds the worker limit for one scope and sets it back to 0 at the end, so that no later test
// runs under it.
struct Limit {
  explicit Limit(std::size_t n) { parallel_pairs::set_worker_limit(n); }
  ~Limit() { parallel_pairs::set_worker_limit(0); }
};

// Six classes of three methods each, the same on both sides: the named
// declarations nest, so batches must stop at a class whose methods are in
// one and pairs taken later must see what earlier accepts mapped.
std::string six_classes() {
  std::string out;
  for (int c = 0; c < 6; ++c) {
    out += fmt::format("class C{}:\n", c);
    for (int m = 0; m < 3; ++m)
      out += fmt::format("    def m{}(self, x):\n        y = x + {}\n        z = y * y\n        return z\n", m, m);
  }
  return out;
}

// Both sides have the same text, so the right partner of a node is the one at the same place, and
// any difference in the result comes from the way records are taken.
TEST(GroupedGreedyMatcher, BatchesTakeWhatSolveTakes) {
  PassHarness h(code::Language::Python, six_classes(), six_classes());
  std::vector<Candidate<std::string>> before, after;
  std::vector<std::string> keys;
  // Each key occurs once a side, 6 classes and 18 methods, so there is one record for each key and
  // the cost alone sets the order.
  for (std::uint32_t c = 0; c < 6; ++c) keys.push_back(fmt::format("C{}", c));
  // Methods are numbered through the whole file: method 7 is `C2.m1`. The key has to name the
  // class the node is in, which holds as the harness is asked for the function definitions by the
  // same running number.
  for (std::uint32_t m = 0; m < 18; ++m) keys.push_back(fmt::format("C{}.m{}", m / 3, m % 3));
  for (std::uint32_t i = 0; i < 6; ++i) {
    before.push_back({h.before_node("class_definition", std::nullopt, i), keys[i]});
    after.push_back({h.after_node("class_definition", std::nullopt, i), keys[i]});
  }
  for (std::uint32_t i = 0; i < 18; ++i) {
    before.push_back({h.before_node("function_definition", std::nullopt, i), keys[6 + i]});
    after.push_back({h.after_node("function_definition", std::nullopt, i), keys[6 + i]});
  }
  const NodeId before_root = h.before_at(0), after_root = h.after_at(0);
  // Maps the pair's subtrees node by node; a class also maps the roots,
  // which lie outside it, when `reach` is set.
  const auto map_subtrees = [&](NodeId b, NodeId a, ASTDiff& d, bool reach) {
    // A subtree fills a run of consecutive preorder positions, so the k-th node after b has its
    // partner k places after a.
    const std::uint32_t pb = *h.before_meta().preorder_of(b), pa = *h.after_meta().preorder_of(a);
    for (std::uint32_t k = 0; k < *h.before_meta().subtree_sizes.find(b); ++k)
      d.add_mapping(h.before_at(pb + k), h.after_at(pa + k), kSeed);
    // Writing the roots breaks the rule that accept stays inside its pair. Such a batch must be
    // refused and taken one by one, with the roots still mapped once.
    if (reach && h.before_meta().node_metadata.at(b).kind == "class_definition" && !d.before_to_after.contains(before_root))
      d.add_mapping(before_root, after_root, kSeed);
  };
  struct Order {
    const char* name;
    double (*cost)(std::size_t key);  // by position in `keys`: classes first
    bool reach;
  };
  // The third order gives class 0 the cost 2.5, just after its methods at 0, 1 and 2, and class 1
  // the cost 5.5, after 3, 4 and 5. Each class then meets the spans of its own methods and ends
  // the batch.
  const Order orders[] = {
      {"classes first: their methods are mapped with them", [](std::size_t k) { return k < 6 ? 0.0 : 1.0; }, false},
      {"methods first, then their classes", [](std::size_t k) { return k < 6 ? 1.0 : 0.0; }, false},
      {"each class right after its methods", [](std::size_t k) { return k < 6 ? 3.0 * static_cast<double>(k) + 2.5 : static_cast<double>(k - 6); }, false},
      {"every other class first", [](std::size_t k) { return k < 6 && k % 2 == 0 ? 0.0 : 1.0; }, false},
      {"an accept reaching outside its pair", [](std::size_t k) { return k < 6 ? 1.0 : 0.0; }, true},
  };
  for (const Order& order : orders) {
    // The position in `before` equals the position in `keys`, as both list the classes first and
    // then the methods.
    const auto cost = [&](NodeId b, NodeId) -> std::optional<double> {
      for (std::size_t k = 0; k < before.size(); ++k)
        if (before[k].node == b) return order.cost(k);
      return std::nullopt;
    };
    // The reference result. Its accept writes to the diff that solve is reading, so later records
    // see what earlier ones mapped.
    ASTDiff sequential;
    solve(sequential, before, after, cost, [&](NodeId b, NodeId a) { map_subtrees(b, a, sequential, order.reach); });
    for (std::size_t workers : {1, 8}) {
      Limit limit(workers);
      ASTDiff batched;
      // Rated against an empty diff, as solve did on entry, so both loops start from the same
      // records.
      take_in_batches(rate(batched, before, after, cost), h.before_meta(), h.after_meta(),
                      [&](const parallel_pairs::Pair& p, ASTDiff& d) { map_subtrees(p.before, p.after, d, order.reach); },
                      batched);
      EXPECT_EQ(batched.mappings, sequential.mappings) << order.name << ", " << workers << " workers";
    }
  }
}

}  // namespace
}  // namespace diff::grouped_greedy_matcher
