/*
 * Asks questions over a Terminal's streams and runs the commands that carry out the answers.
 * ask_yes_no loops over read_line, which reports a failed prompt, a read error, the end of input
 * and invalid UTF-8 as errors. Typed answers and commands pass through printable before they are
 * echoed. A write that fails in say leaves the stream's error flag set, and read_line checks that
 * flag after its next prompt.
 */
#include "main/configure_prompt.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "common/ascii.h"
#include "common/process.h"
#include "common/utf8.h"
#include "tui/headless/printable.h"

namespace veltrane::configure_prompt {

Terminal Terminal::standard() { return Terminal{stdin, stdout, stderr, ::isatty(STDIN_FILENO) == 1}; }

void say(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

common::Result<std::string> read_line(Terminal& io, std::string_view prompt) {
  std::fwrite(prompt.data(), 1, prompt.size(), io.out);
  if (std::fflush(io.out) != 0 || std::ferror(io.out)) {
    int err = errno;
    // Clearing the flag keeps this failure from being reported again by a later prompt on the same
    // stream.
    std::clearerr(io.out);
    return common::fail_os("failed to write prompt", err);
  }

  char* buffer = nullptr;
  std::size_t capacity = 0;
  // getline reports both the end of input and an error as -1. Zeroing errno first keeps a stale
  // code out of the message, and EIO fills in when none was set.
  errno = 0;
  ssize_t n = ::getline(&buffer, &capacity, io.in);
  int err = errno;
  std::string line = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
  // getline allocates the buffer, and it must be freed even when the read fails, so the line is
  // copied out first.
  std::free(buffer);
  if (n < 0 && std::ferror(io.in)) {
    std::clearerr(io.in);
    return common::fail_os("failed to read from stdin", err ? err : EIO);
  }
  if (n <= 0) {
    // The cursor still stands behind the unanswered prompt; the line feed lets the error message
    // start on its own line.
    say(io.out, "\n");
    return common::fail("input ended before the last question - nothing was changed");
  }
  if (!common::is_valid_utf8(line)) {
    return common::fail(common::Error("stream did not contain valid UTF-8").context("failed to read from stdin"));
  }
  return std::string(common::trim_white_space(line));
}

common::Result<bool> ask_yes_no(Terminal& io, std::string_view prompt, bool default_answer) {
  while (true) {
    auto answer = read_line(io, prompt);
    if (!answer) return common::fail(std::move(answer.error()));
    std::string lower = common::ascii_lower(*answer);
    if (lower.empty()) return default_answer;
    if (lower == "y" || lower == "yes") return true;
    if (lower == "n" || lower == "no") return false;
    say(io.out, fmt::format("'{}' - please answer 'y' or 'n'.\n", tui::headless::printable(*answer)));
  }
}

std::string shell_quote(std::string_view text) {
  auto bare = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("-_./+:@%=").find(c) != std::string_view::npos;
  };
  // Empty text must not count as plain: a bare empty string would vanish from the command line,
  // while '' remains a word.
  bool plain = !text.empty();
  for (char c : text) plain = plain && bare(c);
  if (plain) return std::string(text);
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
      // and a new one opened: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string resolve_veltrane_path() {
  std::string buffer(4096, '\0');
  while (true) {
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return "veltrane";
    // readlink cuts a long path silently and adds no terminator. A result that fills the buffer
    // may be incomplete, so the size doubles, from 4096 to 8192 and so on, until there is room to
    // spare.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(n));
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  if (buffer.empty() || !common::is_valid_utf8(buffer)) return "veltrane";
  return buffer;
}

common::Result<void> run_echoed(Terminal& io, std::vector<std::string> argv) {
  // The text is built now because argv is moved into the call below, and both error messages and
  // the echo need it.
  std::string command = fmt::format("{}", fmt::join(argv, " "));
  // The child writes straight to the inherited descriptors, so buffered text has to go out first
  // to keep the order.
  std::fflush(io.out);
  auto run = common::run_process({.argv = std::move(argv),
                                  .stdin_mode = common::Stdio::Inherit,
                                  .stdout_mode = common::Stdio::Inherit,
                                  .stderr_mode = common::Stdio::Inherit});
  if (!run) return common::fail(std::move(run.error()).context(fmt::format("failed to run `{}`", command)));
  if (!run->status.success()) return common::fail(fmt::format("`{}` failed", command));
  say(io.out, fmt::format("  {}\n", tui::headless::printable(command)));
  return {};
}

}  // namespace veltrane::configure_prompt
