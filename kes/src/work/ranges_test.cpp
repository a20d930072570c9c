/*
 * Runs the range splitter over empty, small, uneven and large counts and checks that the ranges
 * cover every index exactly once.
 */
#include "work/ranges.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace work {
namespace {

TEST(ForRanges, EveryIndexOnceWhateverTheSizes) {
  struct Case {
    std::size_t count, min_range;
  };
  const Case cases[] = {{0, 1}, {1, 1}, {7, 100}, {1000, 1}, {1001, 10}, {100000, 4096}};
  for (const Case& c : cases) {
    // Atomic, as bodies on several threads count into it; an index visited twice would show as 2.
    std::vector<std::atomic<int>> seen(c.count);
    for_ranges(c.count, c.min_range, [&](std::size_t begin, std::size_t end) {
      EXPECT_LE(begin, end);
      EXPECT_TRUE(end - begin >= c.min_range || end == c.count || c.count < c.min_range) << c.count;
      for (std::size_t i = begin; i < end; ++i) ++seen[i];
    });
    for (std::size_t i = 0; i < c.count; ++i) ASSERT_EQ(seen[i], 1) << c.count << " at " << i;
  }
}

}  // namespace
}  // namespace work
