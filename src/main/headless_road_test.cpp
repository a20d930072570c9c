// The headless road end to end: the program's output, exit statuses and
// failures, and an internal failure contained inside a run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/panic.h"
#include "common/process.h"
#include "main/program_test_util.h"
#include "main/run.h"
#include "tui/job/diff_computation.h"
#include "testing/temp_dir.h"

extern char** environ;

namespace veltrane {
namespace {

namespace fs = std::filesystem;


using program_test::program;
using program_test::closed_stdout;
using program_test::Ran;

// Each test gets its own temporary directory, which is also the program's working directory, so
// the short file names in arguments and expected messages resolve there.
class HeadlessRoad : public ::testing::Test {
 protected:
  // The diff probe is shared by the whole process; one left set would make later in-process runs
  // fail too.
  void TearDown() override { tui::job::set_diff_probe({}); }

  // Returns the written file's path, which the in-process runs need because they do not change
  // directory.
  std::string file(const std::string& name, std::string_view bytes) { return tmp_.write(name, bytes); }

  // The program with a clean environment for annotation records, git's form
  // and the configuration file.
  Ran veltrane(std::vector<std::string> args, const program_test::Env& env = {}) {
    // `nullopt` unsets a variable. The caller's entries are added last and have to win: the colour
    // test passes NO_COLOR=1 after the unset entry here. No test writes `config.toml`, so the runs
    // see no saved settings.
    program_test::Env all = {{"NO_COLOR", std::nullopt},
                             {"VELTRANE_BACKTRACE", std::nullopt},
                             {"VELTRANE_CONFIG", (dir_ / "config.toml").string()}};
    all.insert(all.end(), env.begin(), env.end());
    return program_test::veltrane(std::move(args), all, dir_.string());
  }

  // Must stay ahead of `dir_`, which is a reference bound to this object's path.
  test_support::TempDir tmp_;
  const fs::path& dir_ = tmp_.path();
};

// Eight lines, and below the same eight with `iota` added as the ninth, so the before side has no
// changed line at all.
constexpr std::string_view kBefore = "alpha\nbeta\ngamma\ndelta\nepsilon\nzeta\neta\ntheta\n";
constexpr std::string_view kAfter = "alpha\nbeta\ngamma\ndelta\nepsilon\nzeta\neta\ntheta\niota\n";

TEST_F(HeadlessRoad, PrintsTheStackedDiff) {
  file("a.txt", kBefore);
  file("b.txt", kAfter);
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"a.txt", "b.txt", "--headless", "--color", "never"},
       "=== before: a.txt ===\n"
       "      ... 8 unchanged lines ...\n"
       "=== after: b.txt ===\n"
       "      ... 5 unchanged lines ...\n"
       "6    zeta\n"
       "7    eta\n"
       "8    theta\n"
       "9  + iota\n"},
      {{"a.txt", "b.txt", "--headless", "--color", "never", "--context", "0"},
       "=== before: a.txt ===\n"
       "      ... 8 unchanged lines ...\n"
       "=== after: b.txt ===\n"
       "      ... 8 unchanged lines ...\n"
       "9  + iota\n"},
      {{"a.txt", "b.txt", "--headless", "--color", "always", "--context", "0"},
       "=== before: a.txt ===\n"
       "\x1b[90m      ... 8 unchanged lines ...\x1b[0m\n"
       "=== after: b.txt ===\n"
       "\x1b[90m      ... 8 unchanged lines ...\x1b[0m\n"
       "\x1b[90m9 \x1b[0m \x1b[32m+\x1b[0m \x1b[32miota\x1b[0m\n"},
      // A context beyond any file, up to the largest the option takes.
      {{"a.txt", "b.txt", "--headless", "--color", "never", "--context", "18446744073709551615"},
       "=== before: a.txt ===\n"
       "      ... 8 unchanged lines ...\n"
       "=== after: b.txt ===\n"
       "1    alpha\n2    beta\n3    gamma\n4    delta\n5    epsilon\n6    zeta\n"
       "7    eta\n8    theta\n9  + iota\n"},
  };
  // In the last row the context is 2^64 - 1, where adding it to a line number would wrap around.
  // The after side must still open fully while the before side stays collapsed.
  for (const Case& c : cases) {
    const Ran run = veltrane(c.args);
    EXPECT_EQ(run.status, 0) << c.args.back();
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out) << c.args.back();
  }
}

TEST_F(HeadlessRoad, ColourUnderAutoFollowsNoColor) {
  file("a.txt", "x\n");
  file("b.txt", "y\n");
  struct Case {
    std::optional<std::string> no_color;
    bool colored;
  } cases[] = {{std::nullopt, true}, {"", true}, {"1", false}};
  // An empty NO_COLOR counts as not set. The output is captured here, yet colour is expected under
  // auto, so it does not hang on a terminal being attached.
  for (const Case& c : cases) {
    const Ran run = veltrane({"a.txt", "b.txt", "--headless"}, {{"NO_COLOR", c.no_color}});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find('\x1b') != std::string::npos, c.colored) << c.no_color.value_or("unset");
  }
  // Always colours whatever NO_COLOR says.
  const Ran always =
      veltrane({"a.txt", "b.txt", "--headless", "--color", "always"}, {{"NO_COLOR", "1"}});
  EXPECT_NE(always.out.find('\x1b'), std::string::npos);
}

TEST_F(HeadlessRoad, ExitCodeSaysWhetherTheBytesDiffer) {
  file("a.txt", kBefore);
  file("same.txt", kBefore);
  file("b.txt", kAfter);
  // Only the final newline is missing, so the two differ in bytes but not in line text; the status
  // must still be 1.
  file("no-newline.txt", kBefore.substr(0, kBefore.size() - 1));
  file("x.py", "def f():\n    return 1\n");
  file("y.py", "def f():\n    return 2\n");
  const std::vector<std::string> git_tail = {"a.txt", "0000000", "100644", "b.txt", "1111111",
                                             "100644"};
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"a.txt", "b.txt", "--headless", "--exit-code"}, 1},
      {{"x.py", "y.py", "--headless", "--exit-code"}, 1},
      {{"x.py", "x.py", "--headless", "--exit-code"}, 0},
      {{"a.txt", "same.txt", "--headless", "--exit-code"}, 0},
      {{"a.txt", "no-newline.txt", "--headless", "--exit-code"}, 1},
      {{"a.txt", "b.txt", "--headless"}, 0},
      // git's form ignores --exit-code.
      {{"--exit-code", "--", "a.txt", "a.txt", "0000000", "100644", "b.txt", "1111111", "100644"}, 0},
  };
  // Identical files still print something, which the last check relies on. The row in git's form
  // writes the fence itself and sets no GIT_DIFF_PATH_TOTAL.
  for (const Case& c : cases) {
    const Ran run = veltrane(c.args);
    EXPECT_EQ(run.status, c.status) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(run.out.empty());
  }
}

// Three statuses are told apart: 2 for input that cannot be read, 1 for differing bytes under
// `--exit-code`, and 0 otherwise. Binary content is no failure; it is compared and reported in one
// line.
TEST_F(HeadlessRoad, BadInputGivesItsMessageAndStatus) {
  file("text.txt", "text\n");
  file("other.txt", "other\n");
  file("bad.txt", "bad \xff\xfe byte\n");
  // Not UTF-8; NUL bytes alone would still be text.
  file("bin1", std::string_view("\x89PNG\0\x01", 6));
  file("bin2", std::string_view("\x89PNG\0\x02", 6));
  file("empty1", "");
  file("empty2", "");
  file("bom", "\xef\xbb\xbf");
  // The literals are split because `\x01b` would be read as the single byte 0x1b.
  file("ctl1", "a\x01" "b\n");
  file("ctl2", "a\x02" "b\n");
  fs::create_directory(dir_ / "dir");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  } cases[] = {
      {{"missing", "text.txt"}, 2, "",
       "veltrane: Failed to read file missing: No such file or directory\n"},
      {{"text.txt", "missing"}, 2, "",
       "veltrane: Failed to read file missing: No such file or directory\n"},
      {{"dir", "text.txt"}, 2, "", "veltrane: Failed to read file dir: Is a directory\n"},
      {{"bin1", "bin2"}, 0, "Binary files bin1 and bin2 differ\n", ""},
      {{"bin1", "bin2", "--exit-code"}, 1, "Binary files bin1 and bin2 differ\n", ""},
      {{"bin1", "bin1", "--exit-code"}, 0, "Binary files bin1 and bin1 are identical\n", ""},
      {{"text.txt", "bad.txt", "--exit-code"}, 1, "Binary files text.txt and bad.txt differ\n", ""},
      {{"empty1", "empty2", "--exit-code"}, 0,
       "No changes - files are identical\n\n"
       "=== before: empty1 ===\n"
       "=== after: empty2 ===\n",
       ""},
      // Texts differing in a control are not called identical, and each
      // control shows as its own picture.
      {{"ctl1", "ctl2", "--exit-code"}, 1,
       "=== before: ctl1 ===\n"
       "1  ~ a\xe2\x90\x81" "b\n"
       "=== after: ctl2 ===\n"
       "1  ~ a\xe2\x90\x82" "b\n",
       ""},
      {{"bom", "empty1", "--exit-code"}, 1,
       "Deleted file - everything removed\n\n"
       "=== before: bom ===\n"
       "1  - \xef\xbb\xbf\n"
       "=== after: empty1 ===\n",
       ""},
  };
  // The expected pictures are U+2400 plus the control's value: 0x01 gives U+2401, which is `e2 90
  // 81` in UTF-8.
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--headless", "--color", "never"});
    const Ran run = veltrane(args);
    EXPECT_EQ(run.status, c.status) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(run.out, c.out) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(run.err, c.err) << c.args[0] << " " << c.args[1];
  }
}

// Control characters are shown alike (C0 ones as spaces, C1 ones as one
// mark), so a change in one must not be summed up from what is shown.
TEST_F(HeadlessRoad, ChangeOnlyInAControlIsSummarisedAsAChange) {
  file("plain", "ab\n");
  file("spaced", "a b\n");
  file("c0-1", "a\x01" "b\n");
  file("c0-2", "a\x02" "b\n");
  file("esc", "a\x1b" "b\n");
  // `c2 85` and `c2 86` are U+0085 and U+0086, two different C1 controls.
  file("c1-1", "a\xc2\x85" "b\n");
  file("c1-2", "a\xc2\x86" "b\n");
  // Where the summary is empty, nothing may be claimed about the change: the JSON has no such key
  // and the text opens with the header. Only the identical pair and the real space give a summary.
  struct Case {
    std::string before, after;
    std::string json_summary;  // none when empty
    std::string line;          // the summary line, none when empty
  } cases[] = {
      {"c0-1", "c0-2", "", ""},
      {"plain", "c0-1", "", ""},
      {"esc", "plain", "", ""},
      {"c1-1", "c1-2", "", ""},
      {"c0-1", "c0-1", "no_changes", "No changes - files are identical\n\n"},
      // A control shown as a space is still no white space.
      {"spaced", "c0-1", "", ""},
      {"plain", "spaced", "whitespace_only", "Whitespace changes only\n\n"},
  };
  for (const Case& c : cases) {
    const std::string what = c.before + " " + c.after;
    const Ran json = veltrane({"--mode", "json", c.before, c.after});
    if (c.json_summary.empty()) {
      EXPECT_EQ(json.out.find("\"summary\""), std::string::npos) << what << json.out;
    } else {
      EXPECT_NE(json.out.find("\"summary\": \"" + c.json_summary + "\"\n"), std::string::npos) << what << json.out;
    }
    for (std::string layout : {"stacked", "side-by-side"}) {
      const Ran run =
          veltrane({c.before, c.after, "--headless", "--color", "never", "--layout", layout, "--width", "60"});
      EXPECT_EQ(run.status, 0) << what << run.err;
      // Testing the very start of the output catches a summary line placed ahead of the header,
      // which a search for the header alone would miss.
      const std::string first = c.line.empty() ? (layout == "stacked" ? "=== before: " : "── before") : c.line;
      EXPECT_TRUE(run.out.starts_with(first)) << what << " " << layout << "\n" << run.out;
    }
  }
}

// Controls that are shown as blanks in the text each show as their own
// picture in the printed lines, so a change in one is seen.
TEST_F(HeadlessRoad, AChangedControlShowsAsItself) {
  // Together the files hold 0x01, 0x02, a tab and 0x7f. The last one lies outside the low range
  // and has its own picture, U+2421, or `e2 90 a1`.
  file("c0-1", "a\x01" "b\n");
  file("c0-2", "a\x02" "b\tc\x7f\n");
  for (std::string layout : {"stacked", "side-by-side"}) {
    for (std::string color : {"never", "always"}) {
      const Ran run =
          veltrane({"c0-1", "c0-2", "--headless", "--color", color, "--layout", layout, "--width", "60"});
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_NE(run.out.find("a\xe2\x90\x81"), std::string::npos) << layout << color << "\n" << run.out;
      EXPECT_NE(run.out.find("\xe2\x90\x82"), std::string::npos) << layout << color << "\n" << run.out;
      EXPECT_NE(run.out.find("\xe2\x90\xa1"), std::string::npos) << layout << color << "\n" << run.out;
      EXPECT_EQ(run.out.find('\x01'), std::string::npos);
    }
  }
}

// By default git stops its whole diff when the external program exits nonzero, so even an
// unreadable file has to end in 0, with a line on standard output in place of the diff.
TEST_F(HeadlessRoad, UnderGitEveryHandledOutcomeExitsZero) {
  file("text.txt", "text\n");
  file("bin1", std::string_view("\x89\0\x01", 3));
  file("bin2", std::string_view("\x89\0\x02", 3));
  const std::vector<std::pair<std::string, std::string>> git_env = {{"GIT_DIFF_PATH_TOTAL", "1"}};
  struct Case {
    std::string old_file, new_file;
    std::string out;
    bool err;
  } cases[] = {
      {"missing", "text.txt", "veltrane: could not diff src/x.txt\n", true},
      {"bin1", "bin2", "Binary file src/x.txt differs\n", false},
      {"bin1", "bin1", "Binary file src/x.txt is unchanged\n", false},
  };
  for (const Case& c : cases) {
    // Neither `--` nor `--headless` is given: the environment variable lets the tail be recognised
    // and fenced, and `--exit-code` has no effect in this form.
    const Ran run = veltrane({"--exit-code", "src/x.txt", c.old_file, "0000000", "100644", c.new_file,
                              "1111111", "100644"},
                             {{"GIT_DIFF_PATH_TOTAL", "1"}});
    EXPECT_EQ(run.status, 0) << c.old_file;
    // The lines on standard output name `src/x.txt`, the path in the repository, and not the files
    // that hold the contents.
    EXPECT_EQ(run.out, c.out);
    if (c.err) {
      EXPECT_EQ(run.err,
                "veltrane: could not diff src/x.txt: Failed to read file missing: No such file or "
                "directory\n");
    } else {
      EXPECT_EQ(run.err, "");
    }
  }
}

// Under git identical contents may still be a change: of mode, or of name.
TEST_F(HeadlessRoad, UnderGitAModeOrNameChangeIsSaidWhenTheContentsAreIdentical) {
  file("old", "same\n");
  file("new", "same\n");
  // The tail decides the line: differing modes in the first row, a second path in the nine-word
  // tail of the second, and neither in the third. The hashes are equal throughout.
  struct Case {
    std::vector<std::string> tail;
    std::string line;
  } cases[] = {
      {{"run.sh", "old", "1111111", "100644", "new", "1111111", "100755"},
       "Mode changed 100644 -> 100755 - contents identical\n\n"},
      {{"a.txt", "old", "1111111", "100644", "new", "1111111", "100644", "b.txt",
        "similarity index 100%\nrename from a.txt\nrename to b.txt\n"},
       "Renamed from a.txt to b.txt - contents identical\n\n"},
      {{"a.txt", "old", "1111111", "100644", "new", "1111111", "100644"}, "No changes - files are identical\n\n"},
  };
  for (const Case& c : cases) {
    for (std::string layout : {"stacked", "side-by-side"}) {
      std::vector<std::string> args = {"--headless", "--color", "never", "--layout", layout, "--width", "60"};
      args.insert(args.end(), c.tail.begin(), c.tail.end());
      const Ran run = veltrane(args, {{"GIT_DIFF_PATH_TOTAL", "1"}});
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_TRUE(run.out.starts_with(c.line)) << layout << "\n" << run.out;
    }
  }
}

TEST_F(HeadlessRoad, ClosedPipeExitsZeroSilently) {
  file("a.txt", kBefore);
  file("b.txt", kAfter);
  // `--exit-code` with differing files would give 1, but an output nobody reads takes precedence
  // and ends in 0.
  const Ran run = closed_stdout({"a.txt", "b.txt", "--headless", "--exit-code"}, dir_.string());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // A reader that stops after the first line, past the pipe's buffer.
  std::string big;
  // 20000 lines come to 208,890 bytes: 120,000 for the fixed six characters of each line, and
  // 88,890 digits. That is well over the 64 KiB a Linux pipe holds by default, so the program is
  // still writing when `head` leaves.
  for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + "\n";
  file("big1.txt", big);
  file("big2.txt", "changed\n" + big);
  // `pipefail` is needed to see the program's status instead of that of `head`. The context of
  // 100000 exceeds the line count, so the after side is printed whole.
  const std::string script = "set -o pipefail; '" + program() +
                             "' big1.txt big2.txt --headless --context 100000 | head -1";
  common::Command command;
  command.argv = {"bash", "-c", script};
  command.cwd = dir_.string();
  command.env = {{"VELTRANE_CONFIG", (dir_ / "config.toml").string()}};
  auto piped = common::run_process(command);
  ASSERT_TRUE(piped);
  EXPECT_EQ(piped->status.code, 0);
  EXPECT_EQ(piped->err, "");
  EXPECT_EQ(piped->out, "=== before: big1.txt ===\n");
}

// Args of a headless run of `paths`, without reading the saved settings.
Args headless_args(std::vector<std::string> paths) {
  Args args;
  args.paths = std::move(paths);
  args.headless = true;
  args.minimal = true;
  args.color = ColorChoice::Never;
  return args;
}

// Runs in this process, as the probe is a hook that a separately started program would not have.
TEST_F(HeadlessRoad, InternalFailureInsideTheDiffIsReportedNotFatal) {
  const std::string a = file("a.txt", "a\n");
  const std::string b = file("b.txt", "b\n");
  tui::job::set_diff_probe([] { common::panic("forced for the test"); });

  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // The panic comes back as an ordinary status. `run` succeeds with 2, the same as for unreadable
  // input, and the prefix `internal error:` sets it apart.
  auto status = run(headless_args({a, b}));
  std::string out = ::testing::internal::GetCapturedStdout();
  std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(status) << status.error().message();
  EXPECT_EQ(*status, 2);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "veltrane: could not diff " + a + " and " + b +
                     ": internal error: forced for the test\n");

  // git's form reports it on both streams and ends with 0.
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // The seven words go straight into `paths`, as they would stand after parsing, so no fence is
  // involved.
  Args git = headless_args({"src/a.txt", a, "0000000", "100644", b, "1111111", "100644"});
  // With headless off and `exit_code` on, the zero below comes from git's form alone.
  git.headless = false;
  git.exit_code = true;
  status = run(git);
  out = ::testing::internal::GetCapturedStdout();
  err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(out, "veltrane: could not diff src/a.txt\n");
  EXPECT_EQ(err, "veltrane: could not diff src/a.txt: internal error: forced for the test\n");
}

}  // namespace
}  // namespace veltrane
