/*
 * Puts a pipe in place of descriptor 1 and checks that write_stdout delivers all its bytes, and
 * that a pipe with no reader yields an error holding EPIPE.
 */
#include "tui/headless/write_stdout.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <gtest/gtest.h>

#include "common/sigpipe.h"

namespace tui::headless {
namespace {

// Points standard output at `fd` for the life of the object.
class RedirectStdout {
 public:
  explicit RedirectStdout(int fd) {
    std::fflush(stdout);
    saved_ = dup(1);
    dup2(fd, 1);
  }
  ~RedirectStdout() {
    std::fflush(stdout);
    // A failed write leaves the stream's error flag set, which would outlive the restored
    // descriptor.
    clearerr(stdout);
    dup2(saved_, 1);
    close(saved_);
  }

 private:
  int saved_;
};

TEST(WriteStdout, WritesEverythingAndFlushes) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    RedirectStdout redirect(fds[1]);
    ASSERT_TRUE(write_stdout("hello\n"));
  }
  close(fds[1]);
  char buffer[16] = {};
  EXPECT_EQ(read(fds[0], buffer, sizeof buffer), 6);
  EXPECT_STREQ(buffer, "hello\n");
  close(fds[0]);
}

TEST(WriteStdout, ClosedPipeGivesEpipe) {
  // SIGPIPE by default ends the process before the write can return EPIPE.
  common::ignore_sigpipe();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  common::Result<void> result;
  {
    RedirectStdout redirect(fds[1]);
    result = write_stdout("lost\n");
  }
  close(fds[1]);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().os_errno(), EPIPE);
}

}  // namespace
}  // namespace tui::headless
