/*
 * Raises SIGWINCH in the process itself and checks that two signals are answered by one drain,
 * after which the pipe is empty.
 */
#include "common/term/resize_signal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

namespace term {
namespace {

TEST(ResizeSignal, ASignalMakesThePipeReadableOnce) {
  auto watch = ResizeSignal::install();
  ASSERT_TRUE(watch) << watch.error().message();
  EXPECT_FALSE(ResizeSignal::install());  // one watcher at a time
  EXPECT_FALSE(watch->drain());
  // raise returns after the handler has run, so both bytes are waiting before poll.
  ASSERT_EQ(::raise(SIGWINCH), 0);
  ASSERT_EQ(::raise(SIGWINCH), 0);
  struct pollfd p {watch->fd(), POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 1000), 1);
  EXPECT_TRUE(watch->drain());
  EXPECT_FALSE(watch->drain());
  EXPECT_EQ(::poll(&p, 1, 0), 0);
}

}  // namespace
}  // namespace term
