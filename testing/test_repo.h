// Test support: environment overrides and git repositories that never
// touch the user's own configuration.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/file.h"
#include "common/process.h"
#include "testing/temp_dir.h"

namespace review::testing {

// Sets (or, with nullopt, removes) variables and the working directory
// for one test, and puts everything back afterwards.
class ScopedEnv {
 public:
  ScopedEnv() : cwd_(std::filesystem::current_path()) {}
  ScopedEnv(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) apply(it->first, it->second);
    std::filesystem::current_path(cwd_);
  }
  void set(const std::string& name, std::optional<std::string> value) {
    const char* old = ::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    apply(name, value);
  }
  void chdir(const std::filesystem::path& dir) { std::filesystem::current_path(dir); }

 private:
  static void apply(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
  std::filesystem::path cwd_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

inline void write_file(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

// The file's bytes; empty when it cannot be read.
inline std::string read_file(const std::filesystem::path& path) {
  return common::read_file(path.string()).value_or(std::string());
}

// A home directory of its own, so git reads and writes no real settings.
class GitSandbox {
 public:
  GitSandbox() {
    env.set("HOME", home.path().string());
    env.set("XDG_CONFIG_HOME", (home.path() / ".config").string());
    env.set("GIT_CONFIG_GLOBAL", (home.path() / ".gitconfig").string());
    env.set("GIT_CONFIG_NOSYSTEM", "1");
    for (const char* name : {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE", "GIT_CONFIG", "GIT_CONFIG_COUNT",
                             "GIT_CONFIG_PARAMETERS", "GIT_EXTERNAL_DIFF", "GIT_CEILING_DIRECTORIES"}) {
      env.set(name, std::nullopt);
    }
    for (const char* who : {"AUTHOR", "COMMITTER"}) {
      env.set(std::string("GIT_") + who + "_NAME", "Ada Tester");
      env.set(std::string("GIT_") + who + "_EMAIL", "ada@example.invalid");
      env.set(std::string("GIT_") + who + "_DATE", "2024-03-01T12:00:00Z");
    }
  }

  // Runs git in `dir`, expecting success; returns its standard output.
  static std::string git(const std::filesystem::path& dir, std::vector<std::string> args,
                         std::optional<std::string> input = std::nullopt) {
    args.insert(args.begin(), {"git", "-C", dir.string()});
    auto r = common::run_process({.argv = args, .input = std::move(input)});
    if (!r) {
      ADD_FAILURE() << r.error().message();
      return "";
    }
    EXPECT_TRUE(r->status.success()) << args[3] << ": " << r->err;
    return r->out;
  }

  std::filesystem::path init_repo(const std::string& name = "repo") {
    std::filesystem::path dir = home.path() / name;
    std::filesystem::create_directories(dir);
    git(dir, {"init", "-q", "-b", "main"});
    return dir;
  }

  ScopedEnv env;
  test_support::TempDir home;
};

}  // namespace review::testing
