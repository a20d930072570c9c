/*
 * Asks a short series of questions on the terminal and turns the answers into `git config` writes.
 * The scope answer comes first, since it decides where current values are looked up and where new
 * ones go; a local scope is checked against the repository at once. Answers are then held in local
 * variables until the last question is done, and a failed read returns before the first write. The
 * writes run one after another and stop at the first failure, with the keys already written left
 * in place.
 */
#include "main/git_configure.h"

#include <fmt/format.h>

#include "common/ascii.h"
#include "common/process.h"
#include "common/utf8.h"
#include "tui/headless/printable.h"

namespace veltrane::git_configure {
namespace {

using configure_prompt::read_line;
using configure_prompt::say;
using configure_prompt::Terminal;

// Single quotes around the difftool command keep the user's shell from expanding `$LOCAL` and
// `$REMOTE`; git must store them literally and fill them in for each file pair.
constexpr std::string_view kManual =
    "Run these manually instead (see \"Git integration\" in docs/README.md):\n"
    "\n"
    "git config difftool.veltrane.cmd 'veltrane -- \"$LOCAL\" \"$REMOTE\"'\n"
    "git config diff.tool veltrane\n"
    "git config difftool.prompt false\n"
    "\n"
    "Add --global to any of these to apply them to every repository instead of just this one. For plain "
    "`git diff`/`git log -p` too (always non-interactive):\n"
    "\n"
    "git config diff.external veltrane\n"
    "\n"
    "or, side by side when the terminal is wide enough:\n"
    "\n"
    "git config diff.external 'veltrane --layout auto'\n";

std::string_view scope_option(bool local) { return local ? "--local" : "--global"; }

// True means local. An unknown answer asks again, Enter means global, and a failed read leaves the
// loop with its error; without that exit, ended input would be asked forever.
common::Result<bool> ask_local(Terminal& io) {
  while (true) {
    auto answer = read_line(io, "Configure globally (every repository) or just this one? [g/l] (default: g) ");
    if (!answer) return common::fail(std::move(answer.error()));
    std::string a = common::ascii_lower(*answer);
    if (a.empty() || a == "g" || a == "global") return false;
    if (a == "l" || a == "local") return true;
    say(io.out, fmt::format("'{}' - please answer 'g' or 'l'.\n", tui::headless::printable(*answer)));
  }
}

common::Result<LayoutChoice> ask_layout(Terminal& io) {
  while (true) {
    auto answer = read_line(io,
                            "Layout for `git diff`: [a]uto (side by side when the terminal is wide enough, otherwise "
                            "stacked), [s]tacked (old file, then new), or side-[b]y-side? [a/s/b] (default: a) ");
    if (!answer) return common::fail(std::move(answer.error()));
    std::string a = common::ascii_lower(*answer);
    if (a.empty() || a == "a" || a == "auto") return LayoutChoice::Auto;
    if (a == "s" || a == "stacked") return LayoutChoice::Stacked;
    // Spaces and hyphens both work, and case is already folded, so "Side By Side" matches here.
    if (a == "b" || a == "side-by-side" || a == "side by side") return LayoutChoice::SideBySide;
    say(io.out, fmt::format("'{}' - please answer 'a', 's' or 'b'.\n", tui::headless::printable(*answer)));
  }
}

// Tells two failures apart: git could not be started at all, or it ran and exited nonzero, which
// is taken as no repository. git's own message still reaches the user through the inherited
// stderr.
common::Result<void> require_repository() {
  auto run = common::run_process({.argv = {"git", "rev-parse", "--git-dir"},
                                  .stdout_mode = common::Stdio::Null,
                                  .stderr_mode = common::Stdio::Inherit});
  if (!run) {
    return common::fail(std::move(run.error()).context("failed to run `git rev-parse --git-dir` - is git installed?"));
  }
  if (!run->status.success()) {
    return common::fail("not inside a git repository - run this from within one, or choose global scope");
  }
  return {};
}

}  // namespace

common::Result<void> set_config(Terminal& io, bool local, std::string_view key, std::string_view value) {
  return configure_prompt::run_echoed(
      io, {"git", "config", std::string(scope_option(local)), std::string(key), std::string(value)});
}

// A failed call, a missing key and a blank value all give the empty string, so the result can be
// put straight in front of a question.
std::string existing_value_note(std::string_view key, bool local) {
  auto run = common::run_process(
      {.argv = {"git", "config", std::string(scope_option(local)), "--get", std::string(key)}});
  if (!run || !run->status.success()) return "";
  std::string text = common::lossy_utf8(run->out);
  // A view into `text`, which must stay alive until the note is formatted.
  std::string_view value = common::trim_white_space(text);
  if (value.empty()) return "";
  return fmt::format("(currently: {} = {})\n", key, tui::headless::printable(value));
}

// Only the path is quoted, since the option has to stay a separate shell word: `/my bin/veltrane`
// side by side gives `'/my bin/veltrane' --layout side-by-side`.
std::string external_command(std::string_view program_path, LayoutChoice layout) {
  std::string quoted = configure_prompt::shell_quote(program_path);
  switch (layout) {
    case LayoutChoice::Auto: return fmt::format("{} --layout {}", quoted, "auto");
    case LayoutChoice::SideBySide: return fmt::format("{} --layout {}", quoted, "side-by-side");
    case LayoutChoice::Stacked: break;
  }
  return quoted;
}

common::Result<void> configure(Terminal& io) {
  if (!io.interactive) {
    say(io.err, kManual);
    return common::fail("`veltrane git configure` needs an interactive terminal");
  }
  std::string program = configure_prompt::resolve_veltrane_path();
  say(io.out, fmt::format("Configuring git to use {} as its diff tool.\n\n", tui::headless::printable(program)));

  auto local = ask_local(io);
  if (!local) return common::fail(std::move(local.error()));
  if (*local) {
    if (auto in_repo = require_repository(); !in_repo) return in_repo;
  }

  // The `--` keeps a file name that starts with a dash from being read as an option.
  std::string tool_command = fmt::format("{} -- \"$LOCAL\" \"$REMOTE\"", configure_prompt::shell_quote(program));
  auto difftool = configure_prompt::ask_yes_no(
      io,
      fmt::format("{}{}Set veltrane as the default `git difftool`? [Y/n] (`difftool.veltrane.cmd` = `{}`) ",
                  existing_value_note("difftool.veltrane.cmd", *local), existing_value_note("diff.tool", *local),
                  tui::headless::printable(tool_command)),
      true);
  if (!difftool) return common::fail(std::move(difftool.error()));
  // Stays false when the difftool is declined, as the question is then not asked;
  // `difftool.prompt` is left untouched in that case.
  bool skip_prompt = false;
  if (*difftool) {
    auto skip = configure_prompt::ask_yes_no(
        io, "Skip git's \"view diff ... [Y/n]?\" confirmation before each file? [Y/n] ", true);
    if (!skip) return common::fail(std::move(skip.error()));
    skip_prompt = *skip;
  }
  auto external = configure_prompt::ask_yes_no(
      io,
      fmt::format("{}Also use veltrane for plain `git diff`/`git log -p` (via `diff.external`)? This makes every "
                  "git diff go through veltrane, always in its non-interactive text mode. [y/N] ",
                  existing_value_note("diff.external", *local)),
      false);
  if (!external) return common::fail(std::move(external.error()));
  // Read only when `*external` holds, by which time the answer has replaced this value.
  LayoutChoice layout = LayoutChoice::Auto;
  if (*external) {
    auto chosen = ask_layout(io);
    if (!chosen) return common::fail(std::move(chosen.error()));
    layout = *chosen;
  }

  if (!*difftool && !*external) {
    say(io.out, "\nNothing selected - no changes made.\n");
    return {};
  }
  say(io.out, "\n");
  if (*difftool) {
    // The command is stored before `diff.tool` names it, so a failure between the two cannot leave
    // git pointing at a tool this run has not defined.
    if (auto r = set_config(io, *local, "difftool.veltrane.cmd", tool_command); !r) return r;
    if (auto r = set_config(io, *local, "diff.tool", "veltrane"); !r) return r;
    if (skip_prompt) {
      if (auto r = set_config(io, *local, "difftool.prompt", "false"); !r) return r;
    }
  }
  if (*external) {
    if (auto r = set_config(io, *local, "diff.external", external_command(program, layout)); !r) return r;
  }
  say(io.out, fmt::format("\nDone - configured {}.\n",
                          *local ? "for this repository only" : "globally, for every repository"));
  return {};
}

}  // namespace veltrane::git_configure
