/*
 * Runs the jj dialogue from scripted answers against a shell script that takes jj's place on PATH.
 * The script logs its arguments to a file named calls, and marker files beside it steer its
 * replies. Tests compare the terminal text with that log, which shows both what the user saw and
 * which commands ran, in what order.
 */
#include "main/jj_configure.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "main/scripted_terminal.h"
#include "testing/test_repo.h"
#include "testing/temp_dir.h"

namespace veltrane::jj_configure {
namespace {

namespace fs = std::filesystem;
using review::testing::read_file;
using review::testing::ScopedEnv;
using test_support::TempDir;
using review::testing::write_file;
using veltrane::testing::ScriptedTerminal;

// jj is not packaged here: a stand-in first on PATH records every call, one
// line of '|'-ended arguments each, and answers from files in its directory.
constexpr const char* kFakeJj = R"(#!/bin/sh
dir=$(dirname "$0")
for a in "$@"; do printf '%s|' "$a"; done >> "$dir/calls"
echo >> "$dir/calls"
case "$1" in
  --version) echo "jj 0.0.0-stand-in" ;;
  root) [ -f "$dir/in-repo" ] || { echo "Error: There is no jj repo in \".\"" >&2; exit 1; }; pwd ;;
  config)
    if [ "$2" = list ]; then
      [ -f "$dir/list$3-$4" ] && cat "$dir/list$3-$4"
      echo "Warning: nothing listed" >&2
      exit 1
    fi
    [ -f "$dir/fail-set" ] && exit 1 ;;
esac
exit 0
)";

class JjConfigure : public ::testing::Test {
 protected:
  void SetUp() override {
    bin = tmp.path() / "bin";
    write_file(bin / "jj", kFakeJj);
    ::chmod((bin / "jj").c_str(), 0755);
    // The old PATH is kept behind bin since the script itself needs tools such as dirname and cat.
    // getenv returns null when PATH is unset, so a usual default is used then.
    const char* path = std::getenv("PATH");
    env.set("PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin"));
    // Resolved after PATH has changed, so the lookup happens under the same PATH that configure
    // will see.
    program = configure_prompt::resolve_veltrane_path();
  }
  std::vector<std::string> calls() {
    std::vector<std::string> out;
    std::string text = read_file(bin / "calls");
    // Each call ends with a newline from the script's echo, so splitting on newlines gives one
    // entry per call, such as "config|list|--user|ui.diff-formatter|".
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      out.push_back(text.substr(start, end - start));
    }
    return out;
  }
  TempDir tmp;
  ScopedEnv env;
  fs::path bin;
  std::string program;
};

TEST_F(JjConfigure, EverythingForTheUser) {
  // Two bare Enters accept user scope and the tool registration; the formatter needs an explicit y
  // because its default is no.
  ScriptedTerminal t("\n\ny\n");
  auto r = configure(t.io);
  ASSERT_TRUE(r) << r.error().message();
  std::string args = R"(["--","$left","$right"])";
  // The prompts follow one another without line breaks because the scripted answers are not part
  // of the output.
  EXPECT_EQ(t.out(),
            "Configuring jj to use " + program + " as its diff tool.\n\n"
            "Configure for your user (every repository) or just this one? [u/r] (default: u) "
            "Register veltrane as a jj diff tool (`merge-tools.veltrane`)? You can then run `jj diff --tool veltrane`. "
            "[Y/n] "
            "Also make it the default for plain `jj diff` (`ui.diff-formatter`)? [y/N] "
            "\n"
            "  jj config set --user merge-tools.veltrane.program " + program + "\n"
            "  jj config set --user merge-tools.veltrane.diff-args " + args + "\n"
            "  jj config set --user merge-tools.veltrane.diff-invocation-mode file-by-file\n"
            "  jj config set --user ui.diff-formatter veltrane\n"
            "\nDone - configured for your user, in every repository.\n");
  // There is no root call, since user scope needs no repository. Both list calls come before the
  // first set, which shows that questions precede writes.
  EXPECT_EQ(calls(), (std::vector<std::string>{
                         "--version|",
                         "config|list|--user|merge-tools.veltrane.program|",
                         "config|list|--user|ui.diff-formatter|",
                         "config|set|--user|merge-tools.veltrane.program|" + program + "|",
                         "config|set|--user|merge-tools.veltrane.diff-args|" + args + "|",
                         "config|set|--user|merge-tools.veltrane.diff-invocation-mode|file-by-file|",
                         "config|set|--user|ui.diff-formatter|veltrane|",
                     }));
}

TEST_F(JjConfigure, FormatterOnlyInTheRepositoryWithNotes) {
  write_file(bin / "in-repo", "");
  // The script builds the name from "list", the scope option, a dash and the key. It prints the
  // file and still exits with 1, so a note appears only if the exit status is ignored. The
  // trailing blank lines must be trimmed away.
  write_file(bin / "list--repo-ui.diff-formatter", "ui.diff-formatter = \":git\"\n\n");
  // White space alone counts as nothing listed, so the registration question must appear without a
  // note.
  write_file(bin / "list--repo-merge-tools.veltrane.program", "  \n");
  // "what" is refused and asked again, capital R selects the repository, then n and y pick the
  // formatter alone.
  ScriptedTerminal t("what\nR\nn\ny\n");
  auto r = configure(t.io);
  ASSERT_TRUE(r) << r.error().message();
  std::string out = t.out();
  EXPECT_NE(out.find("(default: u) 'what' - please answer 'u' or 'r'.\nConfigure for"), std::string::npos) << out;
  EXPECT_NE(out.find("[u/r] (default: u) Register veltrane"), std::string::npos) << out;
  EXPECT_NE(out.find("[Y/n] (currently: ui.diff-formatter = \":git\")\nAlso make it"), std::string::npos) << out;
  EXPECT_TRUE(out.ends_with("[y/N] \n"
                            "  jj config set --repo ui.diff-formatter veltrane\n"
                            "\nDone - configured for this repository only.\n"
                            "Note: ui.diff-formatter now names `veltrane`, but merge-tools.veltrane was not written - "
                            "jj will not find the tool until it is.\n"))
      << out;
  auto c = calls();
  // The five are the version check, root, two list calls and a single set.
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c[1], "root|");
  EXPECT_EQ(c[4], "config|set|--repo|ui.diff-formatter|veltrane|");
}

TEST_F(JjConfigure, NothingSelected) {
  // The last, empty line takes the formatter's default of no, so neither option is chosen.
  ScriptedTerminal t("u\nn\n\n");
  ASSERT_TRUE(configure(t.io));
  EXPECT_TRUE(t.out().ends_with("[y/N] \nNothing selected - no changes made.\n")) << t.out();
  for (const auto& call : calls()) EXPECT_FALSE(call.starts_with("config|set|")) << call;
}

TEST_F(JjConfigure, Failures) {
  // setup names a marker file to create in bin, or is empty for none.
  struct Case { std::string answers; std::string setup; std::string message; };
  std::vector<Case> cases = {
      {"r\ny\ny\n", "", "not inside a jj repository - run this from within one, or choose user-wide scope"},
      {"u\ny\n", "", "input ended before the last question - nothing was changed"},
      {"u\ny\nn\n", "fail-set", "`jj config set --user merge-tools.veltrane.program " + program + "` failed"},
  };
  for (const Case& c : cases) {
    // The log is appended to, so it is cleared to keep one case's calls out of the next. Removing
    // a file that does not exist is not an error.
    fs::remove(bin / "calls");
    fs::remove(bin / "fail-set");
    if (!c.setup.empty()) write_file(bin / c.setup, "");
    ScriptedTerminal t(c.answers);
    auto r = configure(t.io);
    ASSERT_FALSE(r) << c.answers;
    EXPECT_EQ(r.error().message(), c.message);
    // A command is echoed only once it has succeeded, so even the fail-set case, which stops at
    // its first write, shows none.
    EXPECT_EQ(t.out().find("  jj config set"), std::string::npos) << t.out();
    // In the fail-set case the script logs the set call before failing, so the absence of such
    // calls can be checked only for the other cases.
    if (c.setup.empty()) {
      for (const auto& call : calls()) EXPECT_FALSE(call.starts_with("config|set|")) << call;
    }
  }
}

TEST_F(JjConfigure, JjThatCannotStart) {
  env.set("PATH", (tmp.path() / "nothing").string());
  ScriptedTerminal t("u\ny\ny\n");
  auto r = configure(t.io);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().outermost(), "failed to run `jj --version` - is jj installed and on PATH?");
  EXPECT_EQ(r.error().os_errno(), ENOENT);
  // The version check fails before the first message is printed.
  EXPECT_EQ(t.out(), "");
  // The same failure to start gives an empty note here, while set_config below reports it with the
  // full command.
  EXPECT_EQ(existing_value_note("ui.diff-formatter", false), "");
  auto set = set_config(t.io, true, "ui.diff-formatter", "veltrane");
  ASSERT_FALSE(set);
  EXPECT_EQ(set.error().outermost(), "failed to run `jj config set --repo ui.diff-formatter veltrane`");
}

TEST_F(JjConfigure, WithoutATerminalPrintsTheManualSteps) {
  // The false makes the terminal non-interactive, so the answer is never read.
  ScriptedTerminal t("u\n", false);
  auto r = configure(t.io);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "`veltrane jj configure` needs an interactive terminal");
  EXPECT_EQ(t.err(),
            "Run these manually instead (see \"Jujutsu (jj) integration\" in docs/README.md):\n\n"
            "jj config set --user merge-tools.veltrane.program veltrane\n"
            "jj config set --user merge-tools.veltrane.diff-args '[\"--\",\"$left\",\"$right\"]'\n"
            "jj config set --user merge-tools.veltrane.diff-invocation-mode file-by-file\n\n"
            "Use --repo instead of --user to apply them to the current repository only. To make veltrane the default "
            "for plain `jj diff` as well:\n\n"
            "jj config set --user ui.diff-formatter veltrane\n\n"
            "diff-invocation-mode is required: without it jj passes two directories, which veltrane cannot diff.\n");
  // The script creates this file on its first call, so its absence proves that jj was not run at
  // all.
  EXPECT_FALSE(fs::exists(bin / "calls"));
}

}  // namespace
}  // namespace veltrane::jj_configure
