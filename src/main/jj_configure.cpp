/*
 * Walks the user through a short dialogue and stores the answers in jj's own configuration by
 * running the jj program. configure first checks that jj starts, then collects the scope and two
 * yes/no answers, and only after that writes keys through set_config. Probing commands go through
 * jj_quietly, while writes go through run_echoed so the user sees them.
 */
#include "main/jj_configure.h"

#include <fmt/format.h>

#include "common/ascii.h"
#include "common/process.h"
#include "common/utf8.h"
#include "tui/headless/printable.h"

namespace veltrane::jj_configure {
namespace {

using configure_prompt::read_line;
using configure_prompt::say;
using configure_prompt::Terminal;

// Serves both as the section name under merge-tools and as the value of ui.diff-formatter; the two
// must match for jj to find the tool.
constexpr std::string_view kTool = "veltrane";

// This is text for a shell, so the diff-args value is in single quotes to stop the shell from
// expanding $left and $right. set_config passes the same value as a plain argument and needs no
// quotes.
constexpr std::string_view kManual =
    "Run these manually instead (see \"Jujutsu (jj) integration\" in docs/README.md):\n"
    "\n"
    "jj config set --user merge-tools.veltrane.program veltrane\n"
    "jj config set --user merge-tools.veltrane.diff-args '[\"--\",\"$left\",\"$right\"]'\n"
    "jj config set --user merge-tools.veltrane.diff-invocation-mode file-by-file\n"
    "\n"
    "Use --repo instead of --user to apply them to the current repository only. To make veltrane the default "
    "for plain `jj diff` as well:\n"
    "\n"
    "jj config set --user ui.diff-formatter veltrane\n"
    "\n"
    "diff-invocation-mode is required: without it jj passes two directories, which veltrane cannot diff.\n";

std::string_view scope_option(bool repo) { return repo ? "--repo" : "--user"; }

// Returns true for repository scope. Enter alone means user scope, case is ignored, and any other
// answer repeats the question. A failed read leaves the loop with its error.
common::Result<bool> ask_repo(Terminal& io) {
  while (true) {
    auto answer = read_line(io, "Configure for your user (every repository) or just this one? [u/r] (default: u) ");
    if (!answer) return common::fail(std::move(answer.error()));
    std::string a = common::ascii_lower(*answer);
    if (a.empty() || a == "u" || a == "user") return false;
    if (a == "r" || a == "repo") return true;
    say(io.out, fmt::format("'{}' - please answer 'u' or 'r'.\n", tui::headless::printable(*answer)));
  }
}

// Runs jj for its output only; what it prints is not shown.
common::Result<common::ProcessOutput> jj_quietly(std::vector<std::string> args) {
  // Callers pass only the arguments, so {"root"} becomes `jj root`.
  args.insert(args.begin(), "jj");
  // The result is an error when jj cannot be run. A non-zero exit still yields a value, so a
  // caller that cares must look at status.
  return common::run_process({.argv = std::move(args)});
}

}  // namespace

common::Result<void> set_config(Terminal& io, bool repo, std::string_view key, std::string_view value) {
  return configure_prompt::run_echoed(
      io, {"jj", "config", "set", std::string(scope_option(repo)), std::string(key), std::string(value)});
}

std::string existing_value_note(std::string_view key, bool repo) {
  // jj's exit status says nothing useful here: only what it lists counts.
  auto run = jj_quietly({"config", "list", std::string(scope_option(repo)), std::string(key)});
  if (!run) return "";
  std::string text = common::lossy_utf8(run->out);
  std::string_view listed = common::trim_white_space(text);
  if (listed.empty()) return "";
  // The note ends in a newline because configure puts it directly in front of a question.
  return fmt::format("(currently: {})\n", tui::headless::printable(listed));
}

common::Result<void> configure(Terminal& io) {
  // This comes before any jj call, so a run without a terminal only prints the instructions and
  // fails.
  if (!io.interactive) {
    say(io.err, kManual);
    return common::fail("`veltrane jj configure` needs an interactive terminal");
  }
  // Only whether jj can be started matters here; its exit status and version text are ignored.
  if (auto version = jj_quietly({"--version"}); !version) {
    return common::fail(
        std::move(version.error()).context("failed to run `jj --version` - is jj installed and on PATH?"));
  }
  std::string program = configure_prompt::resolve_veltrane_path();
  say(io.out, fmt::format("Configuring jj to use {} as its diff tool.\n\n", tui::headless::printable(program)));

  auto repo = ask_repo(io);
  if (!repo) return common::fail(std::move(repo.error()));
  // Checked before the remaining questions, so nobody answers them for a repository that is not
  // there. `jj root` starts normally outside a repository and reports the problem through its exit
  // status, hence the two separate tests.
  if (*repo) {
    auto root = jj_quietly({"root"});
    if (!root) return common::fail(std::move(root.error()).context("failed to run `jj root` - is jj installed?"));
    if (!root->status.success()) {
      return common::fail("not inside a jj repository - run this from within one, or choose user-wide scope");
    }
  }

  std::string program_key = fmt::format("merge-tools.{}.program", kTool);
  // The last argument is the answer for a bare Enter: yes here, no for the formatter below, as the
  // capital letter in each prompt shows.
  auto tool = configure_prompt::ask_yes_no(
      io,
      fmt::format("{}Register veltrane as a jj diff tool (`merge-tools.{}`)? You can then run `jj diff --tool {}`. "
                  "[Y/n] ",
                  existing_value_note(program_key, *repo), kTool, kTool),
      true);
  if (!tool) return common::fail(std::move(tool.error()));
  auto formatter = configure_prompt::ask_yes_no(
      io,
      fmt::format("{}Also make it the default for plain `jj diff` (`ui.diff-formatter`)? [y/N] ",
                  existing_value_note("ui.diff-formatter", *repo)),
      false);
  if (!formatter) return common::fail(std::move(formatter.error()));

  if (!*tool && !*formatter) {
    say(io.out, "\nNothing selected - no changes made.\n");
    return {};
  }
  say(io.out, "\n");
  // The first failing write ends the run with its error; keys written before it stay set.
  if (*tool) {
    if (auto r = set_config(io, *repo, program_key, program); !r) return r;
    if (auto r = set_config(io, *repo, fmt::format("merge-tools.{}.diff-args", kTool), R"(["--","$left","$right"])");
        !r) {
      return r;
    }
    if (auto r = set_config(io, *repo, fmt::format("merge-tools.{}.diff-invocation-mode", kTool), "file-by-file");
        !r) {
      return r;
    }
  }
  if (*formatter) {
    if (auto r = set_config(io, *repo, "ui.diff-formatter", kTool); !r) return r;
  }
  say(io.out, fmt::format("\nDone - configured {}.\n",
                          *repo ? "for this repository only" : "for your user, in every repository"));
  // ui.diff-formatter holds just a tool name that jj looks up under merge-tools, so choosing it
  // alone deserves a reminder.
  if (*formatter && !*tool) {
    say(io.out, fmt::format("Note: ui.diff-formatter now names `{}`, but merge-tools.{} was not written - jj will "
                            "not find the tool until it is.\n",
                            kTool, kTool));
  }
  return {};
}

}  // namespace veltrane::jj_configure
