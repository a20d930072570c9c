// The built program, run as a user would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cli/help.h"
#include "common/process.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct Ran {
  int status = -1;
  std::string out{}, err{};
};

class Kes : public ::testing::Test {
 protected:
  void SetUp() override { temp_.write("a.txt", "foo bar\nbaz foo\n"); }

  Ran kes(std::vector<std::string> args, Env env = {}) {
    const char* bin = std::getenv("VELTRANE_BIN");
    args.insert(args.begin(), (fs::path(bin ? bin : "build/bin") / "kes").string());
    env.insert(env.begin(), {"KES_JSON_FILE", std::nullopt});
    auto r = common::run_process({.argv = args, .cwd = dir_.string(), .env = env});
    if (!r) {
      ADD_FAILURE() << r.error().message();
      return {};
    }
    return {r->status.code, std::move(r->out), std::move(r->err)};
  }

  test_support::TempDir temp_;
  const fs::path& dir_ = temp_.path();
};

TEST_F(Kes, HelpAndVersion) {
  Ran v = kes({"-V", "--bogus"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, "kestrum 0.17.1\n");
  Ran h = kes({"foo", "--help"});
  EXPECT_EQ(h.status, 0);
  EXPECT_EQ(h.out, cli::help_text());
  EXPECT_TRUE(h.out.starts_with("kestrum 0.17.1\n\nkestrum (kes) is an interactive replacer"));
  EXPECT_EQ(h.err, "");
}

TEST_F(Kes, Failures) {
  struct Case {
    std::vector<std::string> args;
    Env env;
    std::string err;
  };
  std::string capture =
      std::string(std::getenv("VELTRANE_SOURCE")) + "/kes/src/rg/de/testdata/capture.jsonl";
  const Case cases[] = {
      {{"-y", "foo"}, {}, "Failed to parse arguments: --autoreplace requires -r/--replace\n"},
      {{"-c", "foo"},
       {},
       "Failed to parse arguments: ripgrep count output modes are not supported in kes\n"},
      {{"nothing-matches-this"}, {}, "No matches returned from rg!\n"},
      {{"foo"},
       {{"PATH", dir_.string()}},
       "Failed to find `rg`! Please make sure it's installed and available in PATH.\n"},
      {{"--bogus"}, {{"KES_JSON_FILE", ""}}, "Failed to open : No such file or directory\n"},
      {{"--bogus"},
       {{"KES_JSON_FILE", "/nonexistent/rg.json"}},
       "Failed to open /nonexistent/rg.json: No such file or directory\n"},
      {{"--help"},
       {{"KES_JSON_FILE", capture}},
       "Failed to parse arguments: invalid option '--help'\nSee --help for usage\n"},
      {{"-y", "-r", "x", "a", "(b)"},
       {{"KES_JSON_FILE", capture}},
       "Failed to parse arguments: unexpected argument \"(b)\"\nSee --help for usage\n"},
      {{"-y", "-r", "x", "("},
       {{"KES_JSON_FILE", capture}},
       "Failed to prepare autoreplacements: error compiling pattern at offset 1: missing closing "
       "parenthesis\n"},
  };
  for (const auto& c : cases) {
    Ran r = kes(c.args, c.env);
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_EQ(r.err, c.err) << c.args[0];
    EXPECT_EQ(r.out, "") << c.args[0];
  }
}

TEST_F(Kes, MatchesFoundButNothingPretendedOrWritten) {
  // Without a path the current directory is searched, never standard input.
  Ran r = kes({"-y", "foo", "-r", "X"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("kes found 2 matches, but this build can neither show nor replace them yet"),
            std::string::npos)
      << r.err;
  std::ifstream in(dir_ / "a.txt");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "foo bar\nbaz foo\n");
}

}  // namespace
