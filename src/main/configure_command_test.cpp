// The configuration subcommands of the real program, on a pseudo-terminal.
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <gtest/gtest.h>

#include "main/program_test_util.h"

#include "main/configure_prompt.h"
#include "testing/test_repo.h"

namespace veltrane {
namespace {

namespace fs = std::filesystem;
using review::testing::GitSandbox;
using review::testing::read_file;
using review::testing::write_file;

// The status stays -1 when the fork fails, and is also -1 when the child ends by a signal instead
// of exiting.
struct TerminalRun {
  std::string output;
  int status = -1;
};

// Runs `args` in `dir` with a pseudo-terminal as its standard streams,
// typing `answers` (without echo).
TerminalRun run_on_terminal(const std::vector<std::string>& args, const fs::path& dir, const std::string& answers) {
  termios settings{};
  cfmakeraw(&settings);
  settings.c_iflag = ICRNL;
  // Without output processing, line feeds are not expanded to carriage return and line feed, so
  // the captured text can be compared as the program wrote it.
  settings.c_oflag = 0;
  settings.c_lflag = ICANON;  // line by line, no echo
  settings.c_cflag = CS8 | CREAD;
  settings.c_cc[VEOF] = 4;
  int master = -1;
  // In the child, forkpty returns 0 with the new terminal already in place as descriptors 0 to 2;
  // the parent keeps the master side.
  pid_t pid = ::forkpty(&master, nullptr, &settings, nullptr);
  if (pid == 0) {
    std::vector<char*> argv;
    // The pointers borrow from `args`, which stays alive until execv replaces the process. execv
    // does not search PATH, so args[0] must be a path, and one that still holds after the chdir.
    // If either call fails, the child leaves with 127 and never returns into the test runner.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (::chdir(dir.c_str()) == 0) ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  TerminalRun run;
  if (pid < 0) return run;
  (void)!::write(master, answers.data(), answers.size());
  char buffer[4096];
  // The answers were written in one go and wait in the terminal's input queue until the program
  // asks. Output is drained before waitpid, because a child blocked on a full terminal buffer
  // would never exit.
  while (true) {
    ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0) {
      run.output.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the child is gone
    }
  }
  ::close(master);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(ConfigureCommand, GitConfigureThenGitStartsVeltrane) {
  GitSandbox sandbox;
  fs::path repo = sandbox.init_repo();
  write_file(repo / "a.txt", "one\n");
  GitSandbox::git(repo, {"add", "a.txt"});
  GitSandbox::git(repo, {"commit", "-q", "-m", "one"});
  // This change stays uncommitted, so the later git diff and git difftool have a difference to
  // show.
  write_file(repo / "a.txt", "one\ntwo\n");

  // Symbolic links are resolved because the expected settings contain the full path, and
  // /proc/self/exe, which resolve_veltrane_path reads, names the resolved file.
  fs::path veltrane = fs::canonical(veltrane::program_test::program());
  std::string quoted = configure_prompt::shell_quote(veltrane.string());
  // Local scope; difftool, no confirmation; diff.external, stacked.
  TerminalRun run = run_on_terminal({veltrane.string(), "git", "configure"}, repo, "l\ny\ny\ny\ns\n");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Done - configured for this repository only."), std::string::npos) << run.output;
  EXPECT_EQ(GitSandbox::git(repo, {"config", "--local", "--get", "difftool.veltrane.cmd"}),
            quoted + " -- \"$LOCAL\" \"$REMOTE\"\n");
  EXPECT_EQ(GitSandbox::git(repo, {"config", "--local", "--get", "diff.tool"}), "veltrane\n");
  EXPECT_EQ(GitSandbox::git(repo, {"config", "--local", "--get", "difftool.prompt"}), "false\n");
  EXPECT_EQ(GitSandbox::git(repo, {"config", "--local", "--get", "diff.external"}), quoted + "\n");
  // The answer "l" chose the local scope, so nothing may have been written to the user's own git
  // configuration.
  EXPECT_FALSE(fs::exists(sandbox.home.path() / ".gitconfig"));

  // git diff hands the pair to veltrane in its external-diff form.
  auto diff = common::run_process({.argv = {"git", "-C", repo.string(), "diff"}, .env = {{"GIT_TRACE", "1"}}});
  ASSERT_TRUE(diff);
  EXPECT_TRUE(diff->status.success()) << diff->err;
  // GIT_TRACE makes git log the commands it starts to standard error. An external diff program
  // gets the file's path as its first argument, hence the command followed by a.txt.
  EXPECT_NE(diff->err.find(" " + quoted + " a.txt "), std::string::npos) << diff->err;

  // git difftool runs the configured command without asking first.
  auto difftool = common::run_process({.argv = {"git", "-C", repo.string(), "difftool"}});
  ASSERT_TRUE(difftool);
  std::string said = difftool->out + difftool->err;
  // "Launch '" begins git's own confirmation question, which difftool.prompt=false turns off.
  EXPECT_EQ(said.find("Launch '"), std::string::npos) << said;
  // Either a message from the program or a heading of its printed comparison shows that it was
  // started.
  EXPECT_TRUE(said.find("veltrane: ") != std::string::npos || said.find("=== before: ") != std::string::npos)
      << said;
}

TEST(ConfigureCommand, JjConfigureWritesThroughJj) {
  GitSandbox sandbox;
  fs::path bin = sandbox.home.path() / "bin";
  // This script takes the place of jj and logs each call to `calls` in its own directory, with a
  // bar after each argument and a line feed after each call. `jj config set` would be logged as
  // "config|set|".
  write_file(bin / "jj", "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done >> \"$(dirname \"$0\")/calls\"\n"
                         "echo >> \"$(dirname \"$0\")/calls\"\n");
  ::chmod((bin / "jj").c_str(), 0755);
  const char* path = std::getenv("PATH");
  // The directory goes in front so that this jj is found before an installed one, while the rest
  // of PATH still supplies the tools the script needs.
  sandbox.env.set("PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin"));
  fs::path veltrane = fs::canonical(veltrane::program_test::program());
  TerminalRun run = run_on_terminal({veltrane.string(), "jj", "configure"}, sandbox.home.path(), "u\ny\nn\n");
  EXPECT_EQ(run.status, 0) << run.output;
  std::string calls = read_file(bin / "calls");
  // Here the path is expected without shell quoting, unlike in the git settings. The closing bar
  // and line feed make sure it is the whole last argument.
  EXPECT_NE(calls.find("config|set|--user|merge-tools.veltrane.program|" + veltrane.string() + "|\n"),
            std::string::npos)
      << calls;
  EXPECT_NE(calls.find("config|set|--user|merge-tools.veltrane.diff-invocation-mode|file-by-file|\n"),
            std::string::npos)
      << calls;
  // The last answer was "n", so the diff formatter must be left alone.
  EXPECT_EQ(calls.find("ui.diff-formatter|veltrane"), std::string::npos) << calls;
}

TEST(ConfigureCommand, WithoutATerminalExitsTwoWithTheManualSteps) {
  for (std::string tool : {"git", "jj"}) {
    auto r = common::run_process({.argv = {veltrane::program_test::program(), tool, "configure"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status.code, 2);
    // Only the start and the end of the error text are fixed; the steps between them may differ
    // for git and jj.
    EXPECT_TRUE(r->err.starts_with("Run these manually instead")) << r->err;
    EXPECT_TRUE(r->err.ends_with("\nveltrane: `veltrane " + tool + " configure` needs an interactive terminal\n"))
        << r->err;
  }
}

}  // namespace
}  // namespace veltrane
