/*
 * Runs small system programs through run_process and spawn_process and compares what comes back:
 * captured output, exit code or signal, and the errno of a failed start. The run_process cases
 * build a Command, often with sh(), and make a call that returns once the child has ended. The
 * spawn_process cases hold a live Child instead, so there the order of writing, closing, reading
 * and waiting is up to the test.
 */
#include "common/process.h"
#include "testing/temp_dir.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace common {
namespace {

Command sh(std::string script) { return Command{.argv = {"/bin/sh", "-c", std::move(script)}}; }

TEST(Process, ArgumentsReachTheChildUnchanged) {
  // Nothing is re-parsed by a shell: blanks, quotes, $ and ; stay data.
  std::vector<std::string> args = {"a b", "'q'", "\"d\"", "$HOME", "x;y", "", "new\nline"};
  // printf repeats its format until the arguments run out, so one "[%s]" brackets each argument on
  // its own. A dropped empty argument would lose its "[]", and a split one would gain a pair.
  Command c{.argv = {"printf", "[%s]"}};
  c.argv.insert(c.argv.end(), args.begin(), args.end());
  auto r = run_process(c);
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(r->out, "[a b]['q'][\"d\"][$HOME][x;y][][new\nline]");
  EXPECT_TRUE(r->status.success());
}

TEST(Process, CapturesBothStreamsAndStatus) {
  auto r = run_process(sh("echo out; echo err >&2; exit 3"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->out, "out\n");
  EXPECT_EQ(r->err, "err\n");
  EXPECT_EQ(r->status.code, 3);
  EXPECT_FALSE(r->status.success());
}

TEST(Process, ReportsTheSignalThatEndedTheChild) {
  // $$ is the shell's own pid, so the shell itself dies of the signal instead of reporting a
  // killed child as an exit code.
  auto r = run_process(sh("kill -TERM $$"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status.signal, SIGTERM);
  EXPECT_EQ(r->status.code, -1);
  EXPECT_FALSE(r->status.success());
}

TEST(Process, LargeInputAndOutputDoNotDeadlock) {
  // Far beyond a pipe's buffer in both directions at once.
  std::string input(4 << 20, 'x');
  // Varies every 97th byte, so that a lost or reordered chunk shows: index 0 gets 'a', index 97
  // gets 't' (97 % 26 = 19).
  for (std::size_t i = 0; i < input.size(); i += 97) input[i] = static_cast<char>('a' + i % 26);
  Command c{.argv = {"cat"}, .input = input};
  auto r = run_process(c);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->out, input);
}

TEST(Process, ChildThatIgnoresInputDoesNotHurtTheCaller) {
  // The child exits without reading; the write fails with EPIPE, not a signal.
  Command c = sh("exit 0");
  c.input = std::string(1 << 20, 'x');
  auto r = run_process(c);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->status.success());
  sigset_t pending;
  sigpending(&pending);
  // A SIGPIPE blocked during the write and left pending would only strike once unblocked, so
  // surviving the call is not proof enough.
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

TEST(Process, WithoutInputStdinIsEmpty) {
  // cat stops only at end of input, so a return at all shows that the default Null mode ends it at
  // once.
  auto r = run_process(Command{.argv = {"cat"}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->out, "");
  EXPECT_TRUE(r->status.success());
}

TEST(Process, WorkingDirectoryAndEnvironment) {
  const test_support::TempDir tmp;
  const std::filesystem::path& dir = tmp.path();
  ::setenv("PROCESS_TEST_GONE", "still here", 1);
  // ${NAME-unset} without a colon substitutes only for a missing variable; one set to the empty
  // string would print "[]".
  Command c = sh("pwd; echo \"[$PROCESS_TEST_SET]\"; echo \"[${PROCESS_TEST_GONE-unset}]\"");
  c.cwd = dir.string();
  c.env = {{"PROCESS_TEST_SET", "a value"}, {"PROCESS_TEST_GONE", std::nullopt}};
  auto r = run_process(c);
  ::unsetenv("PROCESS_TEST_GONE");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->out, std::filesystem::canonical(dir).string() + "\n[a value]\n[unset]\n");
}

TEST(Process, NameIsLookedUpInTheChildsPath) {
  const test_support::TempDir tmp;
  const std::filesystem::path& dir = tmp.path();
  {
    // The stream has its own scope so that the script is flushed and closed before it is run;
    // Linux refuses to exec a file still open for writing.
    std::ofstream tool(dir / "fake-tool");
    tool << "#!/bin/sh\necho fake \"$@\"\n";
  }
  std::filesystem::permissions(dir / "fake-tool", std::filesystem::perms::owner_all);
  // The first PATH entry does not exist, so the lookup has to go on to the second.
  Command c{.argv = {"fake-tool", "x"}, .env = {{"PATH", "/nonexistent:" + dir.string()}}};
  auto r = run_process(c);
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(r->out, "fake x\n");
}

TEST(Process, StartFailuresCarryTheSystemError) {
  const test_support::TempDir tmp;
  const std::filesystem::path& dir = tmp.path();
  { std::ofstream(dir / "not-executable") << "#!/bin/sh\n"; }
  struct Case { Command command; int err; };
  // The fourth case separates "found but not executable" from "not found": a PATH search that
  // meets the file must report EACCES, not ENOENT.
  Case cases[] = {
      {Command{.argv = {"no-such-program-anywhere"}}, ENOENT},
      {Command{.argv = {(dir / "missing").string()}}, ENOENT},
      {Command{.argv = {(dir / "not-executable").string()}}, EACCES},
      {Command{.argv = {"not-executable"}, .env = {{"PATH", dir.string()}}}, EACCES},
      {Command{.argv = {"true"}, .cwd = (dir / "no-dir").string()}, ENOENT},
  };
  for (const auto& c : cases) {
    auto r = run_process(c.command);
    ASSERT_FALSE(r) << c.command.argv[0];
    EXPECT_EQ(r.error().os_errno(), c.err) << c.command.argv[0];
  }
}

TEST(Process, IgnoredSigpipeIsNotPassedOn) {
  // A caller that ignores SIGPIPE must not leave its children ignoring it.
  auto old = ::signal(SIGPIPE, SIG_IGN);
  // Ignored signals stay ignored across exec, so grep's own status shows what the shell was
  // started with.
  auto r = run_process(sh("grep SigIgn /proc/self/status"));
  ::signal(SIGPIPE, old);
  ASSERT_TRUE(r);
  // SIGPIPE is signal 13: bit 12 of the mask, in the fourth hex digit from the right.
  std::string mask = r->out.substr(r->out.find_last_of("\t ") + 1);
  unsigned long long bits = std::stoull(mask, nullptr, 16);
  EXPECT_EQ(bits & (1ull << (SIGPIPE - 1)), 0u) << r->out;
}

TEST(SpawnProcess, CallerServesThePipes) {
  Command c{.argv = {"tr", "a-z", "A-Z"}, .stdin_mode = Stdio::Capture};
  auto child = spawn_process(c);
  ASSERT_TRUE(child) << child.error().message();
  ASSERT_EQ(::write(child->stdin_fd(), "abc", 3), 3);
  // tr may hold its output until its input ends, so a read before this close could wait forever.
  child->close_stdin();
  char buffer[8];
  ssize_t n = ::read(child->stdout_fd(), buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), "ABC");
  auto status = child->wait();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->success());
  // The first wait has already reaped the child, so a second has no status to give and must fail.
  EXPECT_FALSE(child->wait());
}

TEST(SpawnProcess, AChildNotWaitedForIsKilledAndReaped) {
  pid_t pid;
  {
    auto child = spawn_process(sh("sleep 30"));
    ASSERT_TRUE(child);
    pid = child->pid();
  }
  // Reaped: the pid is no longer our child.
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
}  // namespace common
