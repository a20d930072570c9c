/*
 * Tests the assignment in two ways: hand-made grids fix the edge cases and tie-breaks, and random
 * grids are compared with an exhaustive search. The random test compares count and total, not the
 * pairs, because different sets can be equally good. The generator's seed is fixed, so a reported
 * round can be reproduced.
 */
#include "diff/hash_tree_matching_assignment.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace diff::hash_tree_matching {
namespace {

using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;
constexpr std::optional<std::uint64_t> kNone;
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

TEST(OrderedAssignment, Cases) {
  struct Case {
    const char* name;
    std::vector<AssignmentRow> rows;
    Pairs expected;
  };
  // In the third grid both single pairs cost 1, so the last cell equals its left neighbour; the
  // walk drops column 1 first and ends with (1, 0).
  const Case cases[] = {
      {"no rows", {}, {}},
      {"crossing pairs are not allowed", {{5, 1}, {1, 5}}, {{0, 0}, {1, 1}}},
      {"backtrack prefers left, then up", {{kNone, 1}, {1, kNone}}, {{1, 0}}},
      {"equal distances: the first column", {{3, 3, 3}}, {{0, 0}}},
      {"more pairs beat a smaller total", {{1, 100}, {kNone, 100}}, {{0, 0}, {1, 1}}},
      {"smaller total among equal counts", {{9, 1, kNone}, {kNone, 9, 1}}, {{0, 1}, {1, 2}}},
      {"nothing allowed", {{kNone, kNone}, {kNone, kNone}}, {}},
      // Wrapping would make kMax + 2 look cheapest.
      {"totals saturate", {{kMax, 3, kNone}, {kNone, 2, 3}}, {{0, 1}, {1, 2}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ordered_assignment(c.rows), c.expected) << c.name;
}

struct Best {
  std::uint64_t count = 0;
  std::uint64_t total = 0;
};

std::uint64_t add_saturating(std::uint64_t a, std::uint64_t b) { return a + b < a ? kMax : a + b; }

// Every non-crossing matching, by brute force.
void search(const std::vector<AssignmentRow>& rows, std::size_t i, std::size_t j, Best current,
            Best& best) {
  if (current.count > best.count || (current.count == best.count && current.total < best.total))
    best = current;
  // Going on from r + 1 and c + 1 keeps both indices strictly rising, so no two pairs cross.
  for (std::size_t r = i; r < rows.size(); ++r)
    for (std::size_t c = j; c < rows[r].size(); ++c)
      if (rows[r][c])
        search(rows, r + 1, c + 1, {current.count + 1, add_saturating(current.total, *rows[r][c])},
               best);
}

TEST(OrderedAssignment, MostPairsAtTheSmallestTotal) {
  std::mt19937 rng(11);
  for (int round = 0; round < 400; ++round) {
    std::size_t n = 1 + rng() % 4, m = 1 + rng() % 5;
    std::vector<AssignmentRow> rows(n, AssignmentRow(m));
    // About a quarter of the entries stay empty, and distances of 0 to 5 make equal totals
    // frequent.
    for (auto& row : rows)
      for (auto& entry : row)
        if (rng() % 4 != 0) entry = rng() % 6;
    Best best;
    search(rows, 0, 0, {}, best);
    Pairs got = ordered_assignment(rows);
    // The function returns no total, so it is added up again from the pairs.
    Best seen;
    for (std::size_t k = 0; k < got.size(); ++k) {
      auto [r, c] = got[k];
      ASSERT_TRUE(rows[r][c].has_value());
      if (k > 0) {
        ASSERT_LT(got[k - 1].first, r);
        ASSERT_LT(got[k - 1].second, c);
      }
      seen = {seen.count + 1, add_saturating(seen.total, *rows[r][c])};
    }
    EXPECT_EQ(seen.count, best.count) << "round " << round;
    EXPECT_EQ(seen.total, best.total) << "round " << round;
  }
}

}  // namespace
}  // namespace diff::hash_tree_matching
