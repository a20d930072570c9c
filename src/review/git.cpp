/*
 * Runs git as a child process and turns its exit status and output into a result. Both other
 * public functions go through git(), so they share its fixed options and its error wording. They
 * then cut the single path or hash they need out of the text, while git() itself hands the bytes
 * on untouched.
 */
#include "review/git.h"

#include <fmt/format.h>

#include <string_view>

#include "common/process.h"
#include "common/utf8.h"

namespace review {
namespace {

std::string joined(const std::vector<std::string>& args) {
  std::string out;
  for (const auto& a : args) {
    if (!out.empty()) out += ' ';
    out += a;
  }
  return out;
}

std::string first_line(std::string_view err) {
  // Converted first, so bytes that are not UTF-8 cannot end up in an error message. The views
  // below point into this local, hence the copy on return.
  std::string text = common::lossy_utf8(err);
  std::string_view trimmed = common::trim_white_space(text);
  std::string_view line = trimmed.substr(0, trimmed.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line.empty() ? "no message" : std::string(line);
}

}  // namespace

common::Result<std::string> git(const std::filesystem::path& root, const std::vector<std::string>& args) {
  common::Command command{.argv = {"git", "-c", "core.fsmonitor=false", "-C", root.string()}};
  // Extra options go straight after the subcommand, ahead of the caller's own arguments: {"diff",
  // "--cached"} runs as diff --no-ext-diff --no-textconv --no-color --cached.
  if (!args.empty()) {
    command.argv.push_back(args.front());
    if (args.front() == "diff") {
      command.argv.insert(command.argv.end(), {"--no-ext-diff", "--no-textconv", "--no-color"});
    } else if (args.front() == "log") {
      command.argv.push_back("--no-show-signature");
    }
    command.argv.insert(command.argv.end(), args.begin() + 1, args.end());
  }
  auto run = common::run_process(command);
  // Messages quote the caller's arguments, not the options added above.
  if (!run) return common::fail(std::move(run.error()).context(fmt::format("cannot run git {}", joined(args))));
  if (!run->status.success()) {
    return common::fail(fmt::format("git {} failed: {}", joined(args), first_line(run->err)));
  }
  return std::move(run->out);
}

common::Result<std::filesystem::path> repository_root(const std::filesystem::path& dir) {
  auto out = git(dir, {"rev-parse", "--show-toplevel"});
  if (!out) {
    return common::fail(std::move(out.error()).context(fmt::format("{} is not inside a git repository", dir.string())));
  }
  std::string text = common::lossy_utf8(*out);
  return std::filesystem::path(std::string(common::trim_white_space_end(text)));
}

common::Result<std::string> diff_base(const std::filesystem::path& root, const std::string& hash) {
  auto out = git(root, {"rev-list", "--parents", "-n", "1", hash});
  if (!out) return common::fail(std::move(out.error()));
  std::string text = common::lossy_utf8(*out);
  // Words: the commit, then its parents. git prints hex names, so ASCII
  // blanks are the only separators.
  constexpr std::string_view kBlanks = " \t\n\r\f\v";
  // For "C P1 P2\n" first_end is 1 and second is 2, which yields "P1". For a root commit, "C\n",
  // nothing follows the line feed, so second is npos and the empty tree is returned.
  std::size_t first_end = text.find_first_of(kBlanks, text.find_first_not_of(kBlanks));
  std::size_t second = text.find_first_not_of(kBlanks, first_end == std::string::npos ? text.size() : first_end);
  if (first_end != std::string::npos && second != std::string::npos) {
    return text.substr(second, text.find_first_of(kBlanks, second) - second);
  }
  return std::string(kEmptyTree);
}

}  // namespace review
