// The program itself: exit statuses and which stream each text goes to.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "main/program_test_util.h"
#include "testing/temp_dir.h"

extern char** environ;

namespace {

using veltrane::program_test::program;
using veltrane::program_test::closed_stdout;
using veltrane::program_test::Ran;
using veltrane::program_test::veltrane;

// Two of the libraries leak on these inputs; a sanitized program must still
// finish them as any other run.
TEST(Program, KnownLibraryLeaksDoNotStopTheProgram) {
  const test_support::TempDir dir;
  struct Case {
    const char* before;
    const char* after;
    const char* extension;
  } cases[] = {
      {"SELECT $$x;\n", "SELECT $$y;\n", "sql"},
      {"<!DOCTYPE svg [<!ENTITY a \"&#60;\">]><svg xmlns=\"http://www.w3.org/2000/svg\"/>",
       "<!DOCTYPE svg [<!ENTITY a \"&#60;\">]><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2\"/>", "svg"},
  };
  // The two files of a pair differ, so there is a change to print and the output cannot rightly be
  // empty.
  for (const Case& c : cases) {
    const std::string before = dir.write(fmt::format("a.{}", c.extension), c.before);
    const std::string after = dir.write(fmt::format("b.{}", c.extension), c.after);
    const Ran run = veltrane({"--headless", before, after});
    // LeakSanitizer by default ends a leaking program with a nonzero status, so an unsuppressed
    // leak shows here as well as in the search of stderr.
    EXPECT_EQ(run.status, 0) << c.extension << ": " << run.err;
    EXPECT_NE(run.out, "") << c.extension;
    EXPECT_EQ(run.err.find("LeakSanitizer"), std::string::npos) << c.extension << ": " << run.err;
  }
}

TEST(Program, HelpAndVersionGoToStdout) {
  const Ran version = veltrane({"--version"});
  EXPECT_EQ(version.status, 0);
  // The exact text ties this test to the version number, so a new version has to be entered here
  // too.
  EXPECT_EQ(version.out, "veltrane 0.7.0\n");
  EXPECT_EQ(version.err, "");
  const Ran help = veltrane({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Exit codes: 0 on success, 2 on error."), std::string::npos);
  EXPECT_EQ(help.err, "");
}

TEST(Program, UsageErrorsGoToStderrWithTwo) {
  // These command lines are refused while the arguments are parsed, before any input is read, so a
  // and b need not exist.
  for (auto args : std::vector<std::vector<std::string>>{{"--minimal", "--extended", "a", "b"},
                                                          {"--review", "a", "b"},
                                                          {"--context", "three", "a", "b"},
                                                          {"--tui-tick-rate=0", "a", "b"},
                                                          {"util"}}) {
    const Ran run = veltrane(args);
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_EQ(run.out, "");
    // The parser's text is written as it stands and begins with "error: ", while failures after
    // parsing go through report in main and begin with "veltrane: ".
    EXPECT_TRUE(run.err.starts_with("error: ")) << run.err;
  }
}

TEST(Program, RunErrorsArePrefixedAndExitTwo) {
  // These arguments get through the parser and fail in run, so the whole message is compared, with
  // the prefix and line end that report adds.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"a"},
       "veltrane: expected 0 positional arguments (empty viewer), 2 (BEFORE AFTER), or 7 "
       "(GIT_EXTERNAL_DIFF's `path old-file old-hex old-mode new-file new-hex new-mode`, or 9 with "
       "git's two extra rename/copy arguments), got 1\n"},
      {{"--mode", "json"}, "veltrane: `--mode json` needs BEFORE and AFTER - pass two files to diff\n"},
      {{},  // standard output is a pipe here
       "veltrane: stdout is not a terminal and no files were given - pass BEFORE and AFTER to run "
       "in text mode, or run from a real terminal to use the interactive viewer\n"},
  };
  for (const auto& c : cases) {
    const Ran run = veltrane(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
}

TEST(Program, FailedDiffOutsideGitsFormExitsTwo) {
  // Neither file exists. The next test meets the same failure in git's form, where the status
  // differs.
  const Ran run = veltrane({"/nonexistent/a", "/nonexistent/b"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.err.starts_with("veltrane: ")) << run.err;
}

TEST(Program, UnderGitAFailedDiffIsReportedAndExitsZero) {
  // Paths starting with "-" stay paths: main fences git's tail with "--".
  const Ran run = veltrane({"--exit-code", "-x.rs", "/nonexistent/-old", "0000000", "100644",
                            "/nonexistent/-new", "abcdef0", "100644"},
                           {{"GIT_DIFF_PATH_TOTAL", ""}});
  // Git stops the whole diff when an external diff program fails, so a nonzero status for one file
  // would lose the files after it.
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.err.starts_with("veltrane: could not diff -x.rs: ")) << run.err;
  // Standard output carries only the short line, where the diff would have been; the cause follows
  // the colon on stderr.
  EXPECT_EQ(run.out, "veltrane: could not diff -x.rs\n");
  // Without the variable the same words are options.
  EXPECT_EQ(veltrane({"-x.rs", "/o", "0000000", "100644", "/n", "abcdef0", "100644"}).status, 2);
}

TEST(Program, ControlCharactersNeverReachTheTerminal) {
  // ESC ] 2 ; text BEL asks a terminal to set its window title, so a refused option echoed as it
  // came would act on the terminal.
  const Ran run = veltrane({"--\x1b]2;owned\x07"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
  // The control characters come out spelled in visible characters, ESC as the four characters
  // \x1b, so the message still shows what was typed.
  EXPECT_NE(run.err.find("\\x1b]2;owned\\x07"), std::string::npos) << run.err;
}

TEST(Program, ClosedPipeExitsZeroSilently) {
  // With SIGPIPE ignored in main, writing to the closed pipe returns an error instead of killing
  // the program, and report turns that error into status 0 with no message.
  for (auto args : std::vector<std::vector<std::string>>{{"util", "man"}, {"--help"},
                                                          {"util", "completions", "zsh"}}) {
    const Ran run = closed_stdout(args);
    EXPECT_EQ(run.status, 0) << args[0];
    EXPECT_EQ(run.err, "");
  }
}

TEST(Program, CompletionScriptsGoToStdout) {
  const Ran run = veltrane({"util", "completions", "bash"});
  EXPECT_EQ(run.status, 0);
  // This is the line that binds the completion function to the command in bash; without it the
  // script would define functions and change nothing.
  EXPECT_NE(run.out.find("complete -F _veltrane"), std::string::npos);
  EXPECT_EQ(run.err, "");
}

}  // namespace
