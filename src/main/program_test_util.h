// The built program run as a user would: a child started from an argument
// array, with the variables that switch its roads cleared first.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/process.h"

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

}  // namespace veltrane::program_test
