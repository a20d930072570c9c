/*
 * Checks both sides of ignore_sigpipe: the process itself gets EPIPE, while a program it execs is
 * killed by the signal.
 */
#include "common/sigpipe.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(Sigpipe, WriteToClosedPipeFailsWithEpipe) {
  ignore_sigpipe();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  errno = 0;
  EXPECT_EQ(write(fds[1], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  close(fds[1]);
}

TEST(Sigpipe, ProgramsWeStartGetTheDefaultBack) {
  ignore_sigpipe();
  // A child whose stdout reader is gone must die of SIGPIPE, not see EPIPE.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Standard output becomes the pipe nobody reads. If SIGPIPE were still ignored after exec,
    // echo would merely fail and the shell would go on to exit with 3, which WIFSIGNALED below
    // rejects.
    dup2(fds[1], 1);
    execl("/bin/sh", "sh", "-c", "echo x; exit 3", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGPIPE);
}

}  // namespace
}  // namespace common
