/*
 * Checks the byte and thread accounting of budgets, how entering one nests on a thread, and how
 * chunked reads apply both cap and budget. Small amounts make each limit exact, so the tests can
 * sit on a boundary and then step one byte past it. Guards are scoped by blocks, since leaving a
 * block is what restores the earlier budget.
 */
#include "diff/content/budget.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace diff::content {
namespace {

TEST(Budget, ChargesUpToItsAmountAndNamesTheFullAmountWhenShort) {
  Budget budget(100);
  EXPECT_TRUE(budget.charge(60));
  EXPECT_TRUE(budget.charge(40));  // exactly all of it
  auto over = budget.charge(1);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().message(), "the diff expands past 100 bytes");
  EXPECT_EQ(budget.remaining(), 0u);
  EXPECT_EQ(Budget().charge(kFullBudget + 1).error().message(),
            "the diff expands past 2147483648 bytes");
}

TEST(Budget, ConcurrentChargesTakeEachSizeOnce) {
  Budget budget(1'000'000);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // The lambda copies the budget, yet all copies share one counter: 8 threads times 1000 charges
    // of 100 take 800000 and leave 200000. A lost update would leave more.
    threads.emplace_back([budget] {
      for (int i = 0; i < 1000; ++i) ASSERT_TRUE(budget.charge(100));
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(budget.remaining(), 200'000u);
}

TEST(Budget, EnteringNestsAndRestores) {
  EXPECT_FALSE(Budget::current());
  Budget outer(10), inner(20);
  {
    auto a = outer.enter();
    {
      auto b = inner.enter();
      EXPECT_EQ(Budget::current()->remaining(), 20u);
    }
    EXPECT_EQ(Budget::current()->remaining(), 10u);
    EnsureBudget ensured;  // reuses the current one
    // Emptying the ensured budget also empties `outer`, which shows that they share state.
    EXPECT_TRUE(ensured.budget().charge(10));
    EXPECT_EQ(outer.remaining(), 0u);
  }
  EXPECT_FALSE(Budget::current());
  {
    EnsureBudget ensured;
    EXPECT_EQ(Budget::current()->remaining(), kFullBudget);
  }
  EXPECT_FALSE(Budget::current());
}

// A reader of `total` bytes handed out `step` at a time.
common::Result<std::string> read_of(std::uint64_t total, std::size_t step, std::uint64_t cap) {
  std::uint64_t left = total;
  return read_chunked(
      [&](char* into, std::size_t room) -> common::Result<std::size_t> {
        // Bounded by what is left, the room offered and the step; once nothing is left it returns
        // 0, which ends the read.
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>({left, room, step}));
        std::fill(into, into + n, 'z');
        left -= n;
        return n;
      },
      cap);
}

TEST(ReadChunked, TheCapItselfPassesAndOneByteMoreFails) {
  // Arrives as 300, 300, 300 and 100, landing exactly on the cap. With 1001 bytes the last chunk
  // is 101 and would pass it.
  EXPECT_EQ(read_of(1000, 300, 1000)->size(), 1000u);
  auto over = read_of(1001, 300, 1000);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().message(), "expands past 1000 bytes");
  EXPECT_EQ(read_of(0, 1, 10)->size(), 0u);
}

TEST(ReadChunked, ChargesTheCurrentBudgetChunkByChunk) {
  Budget budget(5000);
  auto entered = budget.enter();
  EXPECT_TRUE(read_of(3000, kChunk, kStreamCap));
  // The first read took 3000 of the 5000. This one arrives as a single 3000-byte chunk, which is
  // refused whole, so 2000 remain.
  auto short_of = read_of(3000, kChunk, kStreamCap);
  ASSERT_FALSE(short_of);
  EXPECT_EQ(short_of.error().message(), "the diff expands past 5000 bytes");
  EXPECT_EQ(budget.remaining(), 2000u);
}

TEST(ReadChunked, ReaderErrorsPassThrough) {
  auto failed = read_chunked([](char*, std::size_t) -> common::Result<std::size_t> {
    return common::fail(common::Error("bad data").context("decompressing"));
  });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "decompressing: bad data");
}

TEST(Budget, ThreadAllowanceIsSharedAndHandedBack) {
  Budget budget;
  // Asks for far more than there are cores, so the whole allowance is granted and nothing is left
  // for the copy below.
  const std::size_t all = budget.take_threads(1'000'000);
  EXPECT_GE(all, 1u);
  EXPECT_EQ(Budget(budget).take_threads(1), 0u);  // copies share the allowance
  budget.return_threads(all);
  EXPECT_EQ(budget.take_threads(1), 1u);
}

}  // namespace
}  // namespace diff::content
