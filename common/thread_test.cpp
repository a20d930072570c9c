/*
 * Tests what a spawned thread sees of its own name and stack, what join hands back, and how
 * run_on_threads shares out work. Spawn tests check that the thread started, then join to get the
 * value or the exception. The run_on_threads tests capture local counters by reference, which
 * works because the call returns only when every copy is done.
 */
#include "common/thread.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace common {
namespace {

std::size_t own_stack_size() {
  pthread_attr_t attr;
  // Reads the attributes of the running thread, not the ones asked for at its creation.
  pthread_getattr_np(pthread_self(), &attr);
  std::size_t size = 0;
  pthread_attr_getstacksize(&attr, &size);
  pthread_attr_destroy(&attr);
  return size;
}

constexpr std::size_t kLargeStack = 256u << 20;

TEST(Thread, NameAndStackSizeSeenInside) {
  struct Case { const char* name; std::size_t stack; };
  for (Case c : {Case{"veltrane-diff", kLargeStack}, Case{"veltrane-side", 64u << 20},
                 Case{"worker", kWorkerThreadStack}}) {
    auto h = spawn({c.name, c.stack}, [] {
      return std::make_pair(current_thread_name(), own_stack_size());
    });
    ASSERT_TRUE(h);
    auto [name, stack] = h->join();
    EXPECT_EQ(name, c.name);
    EXPECT_GE(stack, c.stack);
    // The upper bound catches a thread that was given some larger default: the worker's 2 MiB must
    // stay below 3 MiB.
    EXPECT_LT(stack, c.stack + (1u << 20));
  }
}

TEST(Thread, LongNameIsCut) {
  auto h = spawn({"a-very-long-thread-name", kWorkerThreadStack}, [] { return current_thread_name(); });
  ASSERT_TRUE(h);
  // Exactly 15 bytes, which with the terminating null fill the 16 that Linux allows.
  EXPECT_EQ(h->join(), "a-very-long-thr");
}

TEST(Thread, ExceptionsCrossTheJoin) {
  auto h = spawn({"thrower", kWorkerThreadStack}, []() -> int { throw std::runtime_error("boom"); });
  ASSERT_TRUE(h);
  EXPECT_THROW(h->join(), std::runtime_error);

  auto p = spawn({"panicker", kWorkerThreadStack}, [] { panic("invariant"); });
  ASSERT_TRUE(p);
  // Caught by hand, as EXPECT_THROW would not let the message be checked.
  try {
    p->join();
    FAIL() << "no panic";
  } catch (const Panic& e) {
    EXPECT_EQ(e.message(), "invariant");
  }
}

TEST(Thread, DeepRecursionFitsInLargeStack) {
  // Around 100 MiB of frames: only a thread with the large stack survives it.
  auto h = spawn({"veltrane-diff", kLargeStack}, [] {
    std::function<int(int)> down = [&](int n) -> int {
      // volatile keeps the 1 KiB array in each frame from being optimised away.
      volatile char pad[1024];
      pad[0] = static_cast<char>(n);
      // Adding after the call keeps it from being a tail call, so the frames pile up. The bottom
      // one returns 0 and 50000 additions follow.
      return n == 0 ? pad[0] : down(n - 1) + 1;
    };
    return down(50000);
  });
  ASSERT_TRUE(h);
  EXPECT_EQ(h->join(), 50000);
}

TEST(Thread, MoveOnlyResult) {
  auto h = spawn({"mover", kWorkerThreadStack}, [] { return std::make_unique<int>(7); });
  ASSERT_TRUE(h);
  EXPECT_EQ(*h->join(), 7);
}

TEST(RunOnThreads, EveryItemOnceOnAtMostTheThreadsAsked) {
  for (std::size_t threads : {0u, 1u, 3u, 8u}) {
    std::atomic<std::size_t> next{0};
    std::vector<std::atomic<int>> seen(500);
    std::mutex mutex;
    std::set<std::thread::id> ran_on;
    common::run_on_threads(threads, [&] {
      // fetch_add gives each index to one copy only; a copy stops at its first index past the end.
      for (std::size_t i; (i = next.fetch_add(1)) < seen.size();) {
        ++seen[i];
        std::lock_guard lock(mutex);
        ran_on.insert(std::this_thread::get_id());
      }
    });
    for (const auto& s : seen) EXPECT_EQ(s.load(), 1) << threads;
    EXPECT_LE(ran_on.size(), std::max<std::size_t>(threads, 1)) << threads;
    if (threads <= 1) {
      EXPECT_EQ(ran_on, std::set{std::this_thread::get_id()});
    }
  }
}

TEST(RunOnThreads, AWorkersFailureComesBackAfterAllAreDone) {
  std::atomic<int> finished{0};
  std::atomic<int> calls{0};
  EXPECT_THROW(common::run_on_threads(4,
                                      [&] {
                                        // Picks the second copy to start, whichever thread it is
                                        // on. The others sleep, so the failure normally comes
                                        // first, and a count of 3 shows that the call waited for
                                        // them before rethrowing.
                                        if (calls++ == 1) throw std::runtime_error("one copy failed");
                                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                        ++finished;
                                      }),
               std::runtime_error);
  EXPECT_EQ(finished.load(), 3);
}

}  // namespace
}  // namespace common
