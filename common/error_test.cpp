/*
 * Checks the order and joining of the chain, the errno kept from an OS failure, and that added
 * context reaches only failures.
 */
#include "common/error.h"

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(Error, ChainIsOutermostFirstAndJoined) {
  Error e("inner");
  // Each call returns a reference to e itself, so the last context added ends up first.
  e.context("middle").context("outer");
  EXPECT_EQ(e.chain(), (std::vector<std::string>{"outer", "middle", "inner"}));
  EXPECT_EQ(e.message(), "outer: middle: inner");
  EXPECT_EQ(join_chain(e, " / "), "outer / middle / inner");
  EXPECT_EQ(e.outermost(), "outer");
  EXPECT_FALSE(e.os_errno().has_value());
}

TEST(Error, OsErrorKeepsErrnoAndDescription) {
  Error e = Error::os("cannot open x", ENOENT);
  EXPECT_EQ(e.os_errno(), ENOENT);
  // The expected text comes from strerror too, since its wording depends on the system.
  EXPECT_EQ(e.message(), std::string("cannot open x: ") + std::strerror(ENOENT));
}

// Fails on odd input: 4 gives 2, and 3 gives an error to wrap.
Result<int> half(int v) {
  if (v % 2) return fail("odd");
  return v / 2;
}

TEST(Error, WithContextWrapsOnlyFailures) {
  EXPECT_EQ(*with_context(half(4), "halving"), 2);
  auto r = with_context(half(3), "halving");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "halving: odd");
}

}  // namespace
}  // namespace common
