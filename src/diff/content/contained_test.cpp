/*
 * Each kind of failure that unwinds out of a contained step must come back as a labelled error
 * with nothing on stderr, while ordinary results pass through untouched and the quiet flag returns
 * to its earlier value.
 */
#include "diff/content/contained.h"

#include <gtest/gtest.h>

#include "common/panic.h"

namespace diff::content {
namespace {

TEST(ContainedStep, InternalFailuresBecomeLabelledErrorsAndPrintNothing) {
  testing::internal::CaptureStderr();
  auto panicked = contained("decoding a container",
                            []() -> common::Result<int> { common::panic("bad offset"); });
  auto thrown = contained("opening a member",
                          []() -> common::Result<int> { throw std::runtime_error("boom"); });
  // An int is no std::exception and carries no message, so the text falls back to "a panic".
  auto odd = contained("diffing the pair", []() -> common::Result<int> { throw 42; });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(panicked.error().message(), "decoding a container panicked: bad offset");
  EXPECT_EQ(thrown.error().message(), "opening a member panicked: boom");
  EXPECT_EQ(odd.error().message(), "diffing the pair panicked: a panic");
}

TEST(ContainedStep, ResultsPassThroughAndQuietNests) {
  EXPECT_FALSE(quiet_now());
  auto outer = contained("outer", [] {
    auto inner =
        contained("inner", []() -> common::Result<int> { return common::fail("plain error"); });
    EXPECT_EQ(inner.error().message(), "plain error");
    // The inner step saved the flag as true and put that back, so the outer step is still quiet.
    EXPECT_TRUE(quiet_now());
    return common::Result<int>(7);
  });
  EXPECT_EQ(*outer, 7);
  EXPECT_FALSE(quiet_now());
}

}  // namespace
}  // namespace diff::content
