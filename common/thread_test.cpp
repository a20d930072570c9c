#include "common/thread.h"

#include <pthread.h>

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace common {
namespace {

std::size_t own_stack_size() {
  pthread_attr_t attr;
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
    EXPECT_LT(stack, c.stack + (1u << 20));
  }
}

TEST(Thread, LongNameIsCut) {
  auto h = spawn({"a-very-long-thread-name", kWorkerThreadStack}, [] { return current_thread_name(); });
  ASSERT_TRUE(h);
  EXPECT_EQ(h->join(), "a-very-long-thr");
}

TEST(Thread, ExceptionsCrossTheJoin) {
  auto h = spawn({"thrower", kWorkerThreadStack}, []() -> int { throw std::runtime_error("boom"); });
  ASSERT_TRUE(h);
  EXPECT_THROW(h->join(), std::runtime_error);

  auto p = spawn({"panicker", kWorkerThreadStack}, [] { panic("invariant"); });
  ASSERT_TRUE(p);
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
      volatile char pad[1024];
      pad[0] = static_cast<char>(n);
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

}  // namespace
}  // namespace common
