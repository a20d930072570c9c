// The built program run as a user would: a child started from an argument
// array, with the variables that switch its roads cleared first.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/process.h"

extern char** environ;

namespace veltrane::program_test {

using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct Ran {
  int status = -1;
  std::string out, err;
};

// Absolute: some runs change their working directory.
inline std::string program() {
  const char* bin = std::getenv("VELTRANE_BIN");
  return std::filesystem::absolute(std::filesystem::path(bin != nullptr ? bin : "build/bin") /
                                   "veltrane")
      .string();
}

// Runs `argv` with git's form and annotation records off, then `env` applied.
inline Ran run(std::vector<std::string> argv, const Env& env = {}, const std::string& cwd = "") {
  common::Command command;
  command.argv = std::move(argv);
  command.cwd = cwd;
  command.env = {{"GIT_DIFF_PATH_TOTAL", std::nullopt}, {"OSC1717", std::nullopt}};
  command.env.insert(command.env.end(), env.begin(), env.end());
  auto result = common::run_process(command);
  if (!result) {
    ADD_FAILURE() << result.error().message();
    return {};
  }
  EXPECT_EQ(result->status.signal, 0);
  return {result->status.code, std::move(result->out), std::move(result->err)};
}

inline Ran veltrane(std::vector<std::string> args, const Env& env = {},
                    const std::string& cwd = "") {
  args.insert(args.begin(), program());
  return run(std::move(args), env, cwd);
}

// Runs the program with a standard output whose reader has already gone.
inline Ran closed_stdout(const std::vector<std::string>& args, const std::string& cwd = "") {
  int out[2], err[2];
  EXPECT_EQ(pipe(out), 0);
  EXPECT_EQ(pipe(err), 0);
  close(out[0]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  // The runner may ignore SIGPIPE; the program must not rely on either.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &pipe_signal);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  std::string path = program();
  std::vector<std::string> owned = args;
  std::vector<char*> argv = {path.data()};
  for (auto& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(out[1]);
  close(err[1]);
  Ran run;
  char buffer[4096];
  for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) run.err.append(buffer, n);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace veltrane::program_test
