/*
 * Checks that is_broken_pipe goes by the errno an error carries, not by its wording.
 */
#include "main/broken_pipe.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace veltrane {
namespace {

TEST(BrokenPipe, AnywhereInTheChain) {
  EXPECT_TRUE(is_broken_pipe(common::Error::os(EPIPE)));
  // Neither the message nor the context added next may hide the errno.
  common::Error wrapped = common::Error::os("cannot write to standard output", EPIPE);
  wrapped.context("printing the diff");
  EXPECT_TRUE(is_broken_pipe(wrapped));
}

TEST(BrokenPipe, OtherErrorsAreNot) {
  EXPECT_FALSE(is_broken_pipe(common::Error::os("cannot write", ENOSPC)));
  EXPECT_FALSE(is_broken_pipe(common::Error("Broken pipe")));  // text alone is not the kind
}

}  // namespace
}  // namespace veltrane
