/*
 * Drives the dialogue with scripted answers, one per line, and then asks git itself what was
 * stored. The fixture works in a sandbox with its own home directory and repository, which makes
 * real `git config` calls possible in both scopes. Since an answer can add or drop later
 * questions, a script has to match the path it takes: declining the difftool removes the skip
 * question, and declining the external diff removes the layout question. Failed git calls are
 * provoked through the environment, by changing `PATH` or `GIT_CONFIG_GLOBAL`.
 */
#include "main/git_configure.h"

#include <gtest/gtest.h>

#include "main/scripted_terminal.h"
#include "testing/test_repo.h"

namespace veltrane::git_configure {
namespace {

namespace fs = std::filesystem;
using review::testing::GitSandbox;
using veltrane::testing::ScriptedTerminal;

// Everything git has under `key` in the scope, or nullopt.
std::optional<std::string> config_value(const fs::path& dir, bool local, const std::string& key) {
  // Naming the scope keeps a value from the other one out of the answer, so a test can show that a
  // key is absent locally while it is set globally.
  auto r = common::run_process({.argv = {"git", "-C", dir.string(), "config", local ? "--local" : "--global", "--get", key}});
  if (!r || !r->status.success()) return std::nullopt;
  std::string v = r->out;
  // Only the newline git prints after the value goes; trailing blanks such as those in "meld  "
  // must survive for the comparison.
  if (v.ends_with('\n')) v.pop_back();
  return v;
}

class GitConfigure : public ::testing::Test {
 protected:
  void SetUp() override {
    repo = sandbox.init_repo();
    // Stops git's upward search at the home directory, so `home/outside` cannot turn out to be
    // inside some repository further up.
    sandbox.env.set("GIT_CEILING_DIRECTORIES", sandbox.home.path().string());
    sandbox.env.chdir(repo);
    // Resolved the same way as in `configure`, so the expected text holds wherever the test binary
    // lives.
    program = configure_prompt::resolve_veltrane_path();
    quoted = configure_prompt::shell_quote(program);
  }
  GitSandbox sandbox;
  fs::path repo;
  std::string program, quoted;
};

TEST_F(GitConfigure, ExternalCommandByLayout) {
  EXPECT_EQ(external_command("/usr/bin/veltrane", LayoutChoice::Stacked), "/usr/bin/veltrane");
  EXPECT_EQ(external_command("/usr/bin/veltrane", LayoutChoice::Auto), "/usr/bin/veltrane --layout auto");
  EXPECT_EQ(external_command("/my bin/veltrane", LayoutChoice::SideBySide), "'/my bin/veltrane' --layout side-by-side");
}

TEST_F(GitConfigure, EverythingGlobalByDefaults) {
  // Enter for global, Enter for the difftool, Enter for the skip question, then `y` because the
  // external diff defaults to no, and Enter for the auto layout.
  ScriptedTerminal t("\n\n\ny\n\n");
  auto r = configure(t.io);
  ASSERT_TRUE(r) << r.error().message();
  std::string tool = quoted + " -- \"$LOCAL\" \"$REMOTE\"";
  EXPECT_EQ(t.out(),
            "Configuring git to use " + program + " as its diff tool.\n\n"
            "Configure globally (every repository) or just this one? [g/l] (default: g) "
            "Set veltrane as the default `git difftool`? [Y/n] (`difftool.veltrane.cmd` = `" + tool + "`) "
            "Skip git's \"view diff ... [Y/n]?\" confirmation before each file? [Y/n] "
            "Also use veltrane for plain `git diff`/`git log -p` (via `diff.external`)? This makes every git diff go "
            "through veltrane, always in its non-interactive text mode. [y/N] "
            "Layout for `git diff`: [a]uto (side by side when the terminal is wide enough, otherwise stacked), "
            "[s]tacked (old file, then new), or side-[b]y-side? [a/s/b] (default: a) "
            "\n"
            "  git config --global difftool.veltrane.cmd " + tool + "\n"
            "  git config --global diff.tool veltrane\n"
            "  git config --global difftool.prompt false\n"
            "  git config --global diff.external " + quoted + " --layout auto\n"
            "\nDone - configured globally, for every repository.\n");
  EXPECT_EQ(config_value(repo, false, "difftool.veltrane.cmd"), tool);
  EXPECT_EQ(config_value(repo, false, "diff.tool"), "veltrane");
  EXPECT_EQ(config_value(repo, false, "difftool.prompt"), "false");
  EXPECT_EQ(config_value(repo, false, "diff.external"), quoted + " --layout auto");
  EXPECT_EQ(config_value(repo, true, "diff.tool"), std::nullopt);
}

TEST_F(GitConfigure, AnswerCombinations) {
  struct Case {
    std::string answers;
    bool local;
    std::optional<std::string> cmd, tool, prompt, external;
    std::string scope_word;
  };
  std::string tool = quoted + " -- \"$LOCAL\" \"$REMOTE\"";
  // Traced for the second row: LOCAL is folded to local, `no` drops the skip question, `yes` turns
  // on the external diff, and `stacked` stores the bare quoted path. Four answers therefore do,
  // where the first row needs five.
  Case cases[] = {
      {"l\ny\nn\ny\nb\n", true, tool, "veltrane", std::nullopt, quoted + " --layout side-by-side",
       "for this repository only"},
      {"LOCAL\nno\nyes\nstacked\n", true, std::nullopt, std::nullopt, std::nullopt, quoted, "for this repository only"},
      {"global\nY\nyes\nN\n", false, tool, "veltrane", "false", std::nullopt, "globally, for every repository"},
      {"g\ny\ny\ny\nSide By Side\n", false, tool, "veltrane", "false", quoted + " --layout side-by-side",
       "globally, for every repository"},
  };
  for (const Case& c : cases) {
    // The repository and home are shared by the rows, so keys from an earlier row would otherwise
    // pass for results of this one.
    for (const char* key : {"difftool.veltrane.cmd", "diff.tool", "difftool.prompt", "diff.external"}) {
      // git exits 5 when there is nothing to unset.
      (void)common::run_process({.argv = {"git", "config", c.local ? "--local" : "--global", "--unset-all", key}});
    }
    ScriptedTerminal t(c.answers);
    auto r = configure(t.io);
    ASSERT_TRUE(r) << c.answers << r.error().message();
    EXPECT_EQ(config_value(repo, c.local, "difftool.veltrane.cmd"), c.cmd) << c.answers;
    EXPECT_EQ(config_value(repo, c.local, "diff.tool"), c.tool) << c.answers;
    EXPECT_EQ(config_value(repo, c.local, "difftool.prompt"), c.prompt) << c.answers;
    EXPECT_EQ(config_value(repo, c.local, "diff.external"), c.external) << c.answers;
    EXPECT_TRUE(t.out().ends_with("\nDone - configured " + c.scope_word + ".\n")) << t.out();
  }
}

TEST_F(GitConfigure, RetriesNothingSelectedAndNotes) {
  GitSandbox::git(repo, {"config", "--global", "diff.tool", "meld  "});
  GitSandbox::git(repo, {"config", "--global", "diff.external", "evil\x1b[31m"});
  // `x` is refused and `global` accepted; `n` declines the difftool; `q` is refused and `n`
  // declines the external diff. Each refusal costs one line of the script and asks the same
  // question again.
  ScriptedTerminal t("x\nglobal\nn\nq\nn\n");
  auto r = configure(t.io);
  ASSERT_TRUE(r) << r.error().message();
  std::string out = t.out();
  EXPECT_NE(out.find("(default: g) 'x' - please answer 'g' or 'l'.\nConfigure globally"), std::string::npos) << out;
  EXPECT_NE(out.find("(currently: diff.tool = meld)\nSet veltrane as the default"), std::string::npos) << out;
  // Values from the configuration are shown, never obeyed by the terminal.
  EXPECT_NE(out.find("(currently: diff.external = evil\\x1b[31m)\nAlso use veltrane"), std::string::npos) << out;
  // Asking again repeats the whole prompt, note included.
  EXPECT_NE(out.find("[y/N] 'q' - please answer 'y' or 'n'.\n(currently: diff.external"), std::string::npos) << out;
  EXPECT_TRUE(out.ends_with("[y/N] \nNothing selected - no changes made.\n")) << out;
  EXPECT_EQ(config_value(repo, false, "diff.tool"), "meld  ");
}

TEST_F(GitConfigure, LayoutRetry) {
  // Local, no difftool, external diff on, then a refused layout before `s`. Stacked stores the
  // path with no `--layout` option.
  ScriptedTerminal t("l\nn\ny\nwide\ns\n");
  ASSERT_TRUE(configure(t.io));
  EXPECT_NE(t.out().find("(default: a) 'wide' - please answer 'a', 's' or 'b'.\nLayout for"), std::string::npos);
  EXPECT_EQ(config_value(repo, true, "diff.external"), quoted);
}

TEST_F(GitConfigure, EndOfInputWritesNothing) {
  // The scripts run dry at the scope, difftool, external diff and layout question in turn. The
  // missing `.gitconfig` shows that even a finished set of difftool answers is not written early.
  for (std::string answers : {"", "g\n", "g\ny\ny\n", "g\nn\ny\n"}) {
    ScriptedTerminal t(answers);
    auto r = configure(t.io);
    ASSERT_FALSE(r) << answers;
    EXPECT_EQ(r.error().message(), "input ended before the last question - nothing was changed");
    EXPECT_TRUE(t.out().ends_with(" \n")) << t.out();
    EXPECT_FALSE(fs::exists(sandbox.home.path() / ".gitconfig")) << answers;
  }
}

TEST_F(GitConfigure, LocalScopeOutsideARepository) {
  fs::path outside = sandbox.home.path() / "outside";
  fs::create_directories(outside);
  sandbox.env.chdir(outside);
  // Only `l` is used: the repository check follows the scope answer directly, so the other lines
  // stay unread.
  ScriptedTerminal t("l\ny\ny\ny\n\n");
  auto r = configure(t.io);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "not inside a git repository - run this from within one, or choose global scope");
}

TEST_F(GitConfigure, WithoutATerminalPrintsTheManualSteps) {
  // `false` makes the terminal non-interactive. The answers must stay unused, and the manual text
  // goes to the error stream with nothing on the normal one.
  ScriptedTerminal t("\n\n\n", false);
  auto r = configure(t.io);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "`veltrane git configure` needs an interactive terminal");
  EXPECT_EQ(t.out(), "");
  EXPECT_EQ(t.err(),
            "Run these manually instead (see \"Git integration\" in docs/README.md):\n\n"
            "git config difftool.veltrane.cmd 'veltrane -- \"$LOCAL\" \"$REMOTE\"'\n"
            "git config diff.tool veltrane\n"
            "git config difftool.prompt false\n\n"
            "Add --global to any of these to apply them to every repository instead of just this one. For plain "
            "`git diff`/`git log -p` too (always non-interactive):\n\n"
            "git config diff.external veltrane\n\n"
            "or, side by side when the terminal is wide enough:\n\n"
            "git config diff.external 'veltrane --layout auto'\n");
}

TEST_F(GitConfigure, ExistingValueNotes) {
  EXPECT_EQ(existing_value_note("diff.tool", false), "");  // git exits 1 for a missing key
  // Surrounding blanks are trimmed in the note, and a value of blanks alone counts as none.
  GitSandbox::git(repo, {"config", "--local", "diff.tool", "  vimdiff \t"});
  EXPECT_EQ(existing_value_note("diff.tool", true), "(currently: diff.tool = vimdiff)\n");
  EXPECT_EQ(existing_value_note("diff.tool", false), "");
  GitSandbox::git(repo, {"config", "--local", "diff.external", "   "});
  EXPECT_EQ(existing_value_note("diff.external", true), "");
  // With no git to be found the process cannot start, which also yields an empty note. This comes
  // last because a later git call would fail as well.
  sandbox.env.set("PATH", (sandbox.home.path() / "nothing").string());
  EXPECT_EQ(existing_value_note("diff.tool", true), "");
}

TEST_F(GitConfigure, SetConfigEchoesOrFails) {
  ScriptedTerminal t("");
  ASSERT_TRUE(set_config(t.io, true, "diff.tool", "veltrane"));
  EXPECT_EQ(t.out(), "  git config --local diff.tool veltrane\n");
  EXPECT_EQ(config_value(repo, true, "diff.tool"), "veltrane");

  // A global file that git cannot lock.
  sandbox.env.set("GIT_CONFIG_GLOBAL", (sandbox.home.path() / "no-such-dir/config").string());
  ScriptedTerminal failing("");
  auto r = set_config(failing.io, false, "diff.tool", "veltrane");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "`git config --global diff.tool veltrane` failed");
  EXPECT_EQ(failing.out(), "");

  // Now git is not started at all, so the error carries an errno and its outer text says `failed
  // to run` rather than `failed`.
  sandbox.env.set("PATH", (sandbox.home.path() / "nothing").string());
  auto missing = set_config(failing.io, false, "diff.tool", "veltrane");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().outermost(), "failed to run `git config --global diff.tool veltrane`");
  EXPECT_EQ(missing.error().os_errno(), ENOENT);
}

TEST_F(GitConfigure, StopsAtTheFirstFailedWrite) {
  sandbox.env.set("GIT_CONFIG_GLOBAL", (sandbox.home.path() / "no-such-dir/config").string());
  // All five answers are accepted, so the failure comes from the first write. The message names
  // that key, and no echoed command or `Done` line may appear.
  ScriptedTerminal t("g\ny\ny\ny\na\n");
  auto r = configure(t.io);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "`git config --global difftool.veltrane.cmd " + quoted +
                                     " -- \"$LOCAL\" \"$REMOTE\"` failed");
  EXPECT_EQ(t.out().find("  git config"), std::string::npos);
  EXPECT_EQ(t.out().find("Done"), std::string::npos);
}

}  // namespace
}  // namespace veltrane::git_configure
