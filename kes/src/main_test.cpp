// The built program, run as a user would.
#include <gtest/gtest.h>
#include <sys/stat.h>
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

// A status of -1 means the program could not be run at all, which no test expects, so a failed
// start also fails the checks that follow it.
struct Ran {
  int status = -1;
  std::string out{}, err{};
};

class Kes : public ::testing::Test {
 protected:
  // The two matches of foo start at bytes 0 and 12: the first line takes 8 bytes with its line
  // end, and "baz " takes 4 more.
  void SetUp() override { temp_.write("a.txt", "foo bar\nbaz foo\n"); }

  // Runs the program in the temporary directory and collects its exit code and both outputs. A
  // failure to start is recorded as a test failure and gives a default Ran, so the calling test
  // goes on.
  Ran kes(std::vector<std::string> args, Env env = {}) {
    const char* bin = std::getenv("VELTRANE_BIN");
    args.insert(args.begin(), (fs::path(bin ? bin : "build/bin") / "kes").string());
    // Put in front, so that an entry a test gives for KES_JSON_FILE comes after this one, which
    // has no value.
    env.insert(env.begin(), {"KES_JSON_FILE", std::nullopt});
    auto r = common::run_process({.argv = args, .cwd = dir_.string(), .env = env});
    if (!r) {
      ADD_FAILURE() << r.error().message();
      return {};
    }
    return {r->status.code, std::move(r->out), std::move(r->err)};
  }

  test_support::TempDir temp_;
  // Initialized from temp_, so it has to stay declared after it.
  const fs::path& dir_ = temp_.path();
};

// -V wins over an unknown option beside it, and --help over a pattern before it. The full
// comparison ties the output to help_text, while the prefix pins the version and the opening words
// themselves.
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
  // Every case must end with status 1, exactly this error text and nothing on standard output.
  // PATH set to the temporary directory hides rg, since SetUp puts just a.txt there. With
  // KES_JSON_FILE set, the file is opened before the arguments are judged, so --bogus is not what
  // gets reported, and --help is refused as an unknown option. The pattern "(" is one byte long
  // and not wrapped, hence offset 1.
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

// Reads in binary, so line ends are compared as they are on disk. A file that cannot be opened
// reads as an empty string.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST_F(Kes, AutoreplaceWritesEveryMatchSilently) {
  // Without a path the current directory is searched, never standard input.
  Ran r = kes({"-y", "fo(o)", "-r", "<$1>"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(slurp(dir_ / "a.txt"), "<o> bar\nbaz <o>\n");
  // Fixed strings have no groups but the whole match.
  r = kes({"-y", "-F", "<o>", "-r", "[$0$1]"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(dir_ / "a.txt"), "[<o>] bar\nbaz [<o>]\n");
}

TEST_F(Kes, GroupsComeFromRgWhateverItsOutputOptions) {
  // rg expands the groups in its own output, whose shape these would change.
  Ran r = kes({"-y", "-n", "-b", "--vimgrep", "-I", "--column", "-C2", "--heading", "--trim", "-M5",
               "--stats", "--path-separator=#", "f(o)o", "-r", "<$1>"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The result equals that of a run without these options. With -M5 obeyed, rg would leave both
  // seven-byte lines out of its output, and no text would be left to take the groups from.
  EXPECT_EQ(slurp(dir_ / "a.txt"), "<o> bar\nbaz <o>\n");
}

// Follows KES_LOG from the log file to the hint on standard error: the hint appears when an error
// record was written, and a value that does not parse stops the run.
TEST_F(Kes, FailuresAreLoggedAndPointAtTheLog) {
  const std::string logs = (dir_ / "tmp" / ".kestrum").string();
  Env env = {{"KES_LOG", "error"}, {"TMPDIR", (dir_ / "tmp").string()}};
  Ran r = kes({"nothing-matches-this"}, env);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "No matches returned from rg!\nLogs available at: " + logs + "\n");
  std::string log;
  // The names of the log files do not matter here: whatever the directory holds is joined and
  // searched as one text.
  for (const auto& e : fs::directory_iterator(logs)) log += slurp(e.path());
  EXPECT_NE(log.find("] ERROR [kes/src/main.cpp:"), std::string::npos) << log;
  EXPECT_NE(log.find("] No matches returned from rg!\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("TRACE"), std::string::npos) << log;

  // Warnings only: no error record would be written, so no hint.
  r = kes({"nothing-matches-this"}, {{"KES_LOG", "warn,kes=off"}, {"TMPDIR", dir_.string()}});
  EXPECT_EQ(r.err, "No matches returned from rg!\n");

  r = kes({"foo"}, {{"KES_LOG", "kes=loud"}});
  EXPECT_EQ(r.status, 1);
  // Checked at its two ends, so the wording between them is free to change.
  EXPECT_TRUE(r.err.starts_with("Please pass a valid value of KES_LOG")) << r.err;
  EXPECT_TRUE(r.err.ends_with("unknown level \"loud\" in \"kes=loud\"\n")) << r.err;
}

TEST_F(Kes, AMatcherFailureInAutoreplaceTouchesNothing) {
  Env env = {{"KES_LOG", "debug"}, {"TMPDIR", dir_.string()}};
  Ran r = kes({"-y", "-e", "(f)oo", "-e", "baz", "-r", "x"}, env);
  EXPECT_EQ(r.status, 1);
  // Two patterns, the first with a group, pass argument parsing and fail while the replacements
  // are prepared, which comes before any file is written.
  EXPECT_TRUE(r.err.starts_with("Failed to prepare autoreplacements: ")) << r.err;
  EXPECT_EQ(slurp(dir_ / "a.txt"), "foo bar\nbaz foo\n");
  std::string log;
  for (const auto& e : fs::directory_iterator(dir_ / ".kestrum")) log += slurp(e.path());
  // Compares positions to show that the debug record was logged before the failure. A missing
  // debug record gives npos, the largest value, and so fails the check too.
  EXPECT_LT(log.find("DEBUG [kes/src/main.cpp:"), log.find("Failed to prepare")) << log;
  EXPECT_NE(log.find("Running in autoreplace mode"), std::string::npos) << log;
}

TEST_F(Kes, APreprocessorIsRefusedBeforeRgRuns) {
  // A filter that drops the first line: rg's offsets would land on the
  // second line of the file.
  const std::string drop = temp_.write("drop1.sh", "#!/bin/sh\nsed 1d \"$1\"\n");
  // Executable, so that a missing permission could not be what keeps the filter from running.
  ASSERT_EQ(::chmod(drop.c_str(), 0755), 0);
  // Through the filter rg would see just "foo second\n", with its match at offset 0. The file
  // holds "foo first" there, and the bytes at that offset are foo as well, so comparing them
  // before writing would not reveal the mix-up.
  temp_.write("a.txt", "foo first\nfoo second\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-y", "--pre", "./drop1.sh", "foo", "-r", "BAR", "a.txt"},
        std::vector<std::string>{"-y", "-z", "foo", "-r", "BAR", "a.txt"}}) {
    Ran r = kes(args);
    EXPECT_EQ(r.status, 1) << args[1];
    EXPECT_TRUE(r.err.starts_with("Failed to parse arguments: ")) << r.err;
    EXPECT_NE(r.err.find("not of the file's own bytes"), std::string::npos) << r.err;
    EXPECT_EQ(slurp(dir_ / "a.txt"), "foo first\nfoo second\n");
  }
}

TEST_F(Kes, OneFileThroughTwoPathsIsWrittenOnce) {
  // -L finds a.txt also through the link, and a link given with its target
  // names it twice.
  fs::create_symlink("a.txt", dir_ / "l.txt");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-y", "-L", "foo", "-r", "X"},
        std::vector<std::string>{"-y", "foo", "-r", "X", "l.txt", "a.txt"}}) {
    // Restores the text, since the run before has already replaced it.
    temp_.write("a.txt", "foo bar\nbaz foo\n");
    Ran r = kes(args);
    EXPECT_EQ(r.status, 0) << args[1];
    EXPECT_EQ(r.err, "") << args[1];
    // X is two bytes shorter than foo, so the first write moves the second match from byte 12 to
    // byte 10. Writing again through the other path would use offsets that no longer fit.
    EXPECT_EQ(slurp(dir_ / "a.txt"), "X bar\nbaz X\n");
    // The write must go to the link's target and leave the link in place, not put a regular file
    // there.
    EXPECT_TRUE(fs::is_symlink(dir_ / "l.txt"));
  }
}

TEST_F(Kes, TheHelpsSecondExampleDoesWhatItSays) {
  // Run as the help writes it, with the replacement it names.
  const std::string help(cli::help_text());
  const std::string example = R"(rg --json "(fo)o" > rg.json && KES_JSON_FILE=rg.json kes "(fo)o")";
  ASSERT_NE(help.find(example), std::string::npos) << help;
  // Ties the prose of the help to this test: if either the command or the promised result is
  // reworded, the test has to follow.
  ASSERT_NE(help.find("the replacement `$1$1` turns \"foo\" into \"fofo\""), std::string::npos);
  auto rg = common::run_process({.argv = {"rg", "--json", "(fo)o"}, .cwd = dir_.string()});
  ASSERT_TRUE(rg.has_value() && rg->status.success());
  // Written after rg has finished, so the recording is not among the files rg searched.
  const std::string json = temp_.write("rg.json", rg->out);
  // Adds -y and -r to the help's command, as the test cannot type into the interactive view. Group
  // 1 is "fo", so `$1$1` gives "fofo".
  Ran r = kes({"-y", "(fo)o", "-r", "$1$1"}, {{"KES_JSON_FILE", json}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(dir_ / "a.txt"), "fofo bar\nbaz fofo\n");
}

TEST_F(Kes, AFileThatFailsIsReportedAndTheRunFails) {
  // The recording claims "fox" at bytes 0 to 3 of a.txt, where the file holds "foo", as if the
  // file had been edited after the search.
  const std::string json =
      R"({"type":"match","data":{"path":{"text":"a.txt"},"lines":{"text":"fox bar\n"},)"
      R"("line_number":1,"absolute_offset":0,"submatches":[{"match":{"text":"fox"},"start":0,"end":3}]}})"
      "\n";
  const std::string file = temp_.write("rg.json", json);
  Ran r = kes({"-y", "-r", "x"}, {{"KES_JSON_FILE", file}});
  EXPECT_EQ(r.status, 1);
  // Two lines are expected: one that names the file and the offset, and one for the run as a
  // whole.
  EXPECT_EQ(r.err,
            "a.txt: Failed to make all replacements: Matched bytes at offset 0 no longer match in "
            "a.txt\n"
            "An error occurred during replacement: Failed to perform all replacements, see log\n");
  EXPECT_EQ(slurp(dir_ / "a.txt"), "foo bar\nbaz foo\n");
}

}  // namespace
