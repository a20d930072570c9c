/*
 * Checks that parallel_map keeps item order, limits its threads and raises failures on the caller,
 * and that compare carries on past a member that panics. The thread limit is measured with atomic
 * counters updated inside the steps, the failure handling with a container that panics on opening
 * one name.
 */
#include "diff/content/container/parallel_map.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "diff/content/container/compare.h"
#include "diff/content/container/loaded.h"

namespace diff::content::container {
namespace {

TEST(ParallelMap, ResultsInItemOrderWithOneSetUpPerWorker) {
  std::vector<int> items(500);
  for (int i = 0; i < 500; ++i) items[i] = i;
  std::atomic<int> setups{0};
  const auto out = parallel_map(
      items, [&] { return ++setups; }, [](int&, int item) { return item * 2; });
  ASSERT_EQ(out.size(), 500u);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(out[i], 2 * i);
  EXPECT_GE(setups.load(), 1);
  // The upper bound is one worker per core plus the calling thread.
  EXPECT_LE(setups.load(), static_cast<int>(std::max(1u, std::thread::hardware_concurrency())) + 1);
  // No items means an early return, before any worker or setup.
  EXPECT_TRUE(parallel_map(
                  std::vector<int>{}, [] { return 0; }, [](int&, int) { return 0; })
                  .empty());
}

// Per thread, so that a thread running an inner step from within an outer one is counted as busy
// once, not twice.
thread_local int step_depth = 0;

TEST(ParallelMap, NestedPoolsShareOneThreadAllowance) {
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<std::size_t> busy{0}, peak{0};
  // Counts the threads inside some step at once.
  auto enter = [&] {
    if (step_depth++ == 0) {
      const std::size_t now = ++busy;
      // Raises the peak to now unless another thread has already set it higher; a failed exchange
      // reloads p, and the loop tests again.
      for (std::size_t p = peak.load(); now > p && !peak.compare_exchange_weak(p, now);) {
      }
    }
  };
  auto leave = [&] {
    if (--step_depth == 0) --busy;
  };
  // Set up before the pools run, so that both levels and the final check draw on one thread
  // allowance.
  EnsureBudget ensured;
  std::vector<int> outer(4 * cores), inner(4 * cores);
  parallel_map(
      outer, [] { return 0; },
      [&](int&, int) {
        enter();
        parallel_map(
            inner, [] { return 0; },
            [&](int&, int) {
              enter();
              std::this_thread::sleep_for(std::chrono::microseconds(100));
              leave();
              return 0;
            });
        leave();
        return 0;
      });
  EXPECT_LE(peak.load(), cores + 1) << "the calling thread and one thread per core";
  // Asks for far more than can be granted; getting exactly one per core shows that nothing is
  // still on loan.
  EXPECT_EQ(ensured.budget().take_threads(1'000'000), cores) << "every thread was handed back";
}

// Every step throws, so the failure arises whichever threads take the items, the caller among
// them.
TEST(ParallelMap, AFailureInAWorkerIsRaisedOnTheCaller) {
  std::vector<int> items(64);
  EXPECT_THROW(parallel_map(
                   items, [] { return 0; },
                   [](int&, int) -> int { throw std::runtime_error("worker failed"); }),
               std::runtime_error);
}

// Members open through a step that fails internally for one name.
class Fragile final : public Container {
 public:
  explicit Fragile(std::vector<std::pair<std::string, std::string>> entries)
      : loaded_("T", 0, std::move(entries)) {}
  const ContainerInfo& info() const override { return loaded_.info(); }
  std::span<const Member> members() const override { return loaded_.members(); }
  common::Result<MemberContent> open(std::size_t i) const override {
    // Panics before the member is read, so both sides fail for "bad" while "good" opens as usual.
    if (loaded_.members()[i].name == "bad") common::panic("crafted entry");
    return loaded_.open(i);
  }

 private:
  Loaded loaded_;
};

TEST(Compare, AMemberThatFailsInternallyHasNoDetailAndTheRestGoesOn) {
  testing::internal::CaptureStderr();
  Fragile before({{"bad", "1"}, {"good", "a\n"}});
  Fragile after({{"bad", "2"}, {"good", "b\n"}});
  const ContainerDiff d = compare(Family::Archives, &before, &after, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(d.members.size(), 2u);
  EXPECT_FALSE(d.members[0].detail);
  EXPECT_TRUE(d.members[1].detail);
}

}  // namespace
}  // namespace diff::content::container
