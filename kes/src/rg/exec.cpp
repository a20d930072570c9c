#include "rg/exec.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "common/process.h"
#include "common/utf8.h"
#include "rg/de/parse.h"

namespace rg::exec {
namespace {

using common::fail;
using common::Result;

// Large reads of a saved file; a pipe gives what it holds.
constexpr std::size_t kBufferSize = std::size_t(1) << 18;
constexpr int kPipeSize = 1 << 20;

// Best effort: a terminal that went away must not end the search.
void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string_view trim_line_ends(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

}  // namespace

MessageReader::MessageReader(int progress_fd)
    : progress_fd_(progress_fd), progress_tty_(::isatty(progress_fd) == 1) {}

Result<void> MessageReader::take_line(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  // The usual form's reading checks the UTF-8 as it goes.
  const de::MessageView* message = parser_.parse_usual(line);
  if (!message && !common::is_valid_utf8(line)) return fail("stream did not contain valid UTF-8");
  if (count_ != 0 && count_ % 1000 == 0 && progress_tty_) {
    write_all(progress_fd_, fmt::format("\rMatches found: ~{}", count_));
  }
  if (!message) {
    auto general = parser_.parse_general(line);
    if (!general) return fail(fmt::format("Failed to parse JSON: {}", general.error().message()));
    message = *general;
  }
  if (message->kind == de::MessageKind::Match) any_match_ = true;
  items_.add(*message);
  ++count_;
  return {};
}

void MessageReader::expect_bytes(std::size_t bytes) {
  // No message is much shorter than this; more room than the list takes is
  // never touched.
  constexpr std::size_t kShortestMessage = 100;
  items_.reserve(bytes / kShortestMessage);
}

Result<void> MessageReader::feed(std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t nl = bytes.find('\n');
    if (nl == std::string_view::npos) {
      partial_.append(bytes);
      return {};
    }
    std::string_view piece = bytes.substr(0, nl + 1);
    bytes.remove_prefix(nl + 1);
    Result<void> taken;
    if (partial_.empty()) {
      taken = take_line(piece);
    } else {
      partial_.append(piece);
      taken = take_line(partial_);
      partial_.clear();
    }
    if (!taken) return taken;
  }
  return {};
}

Result<ItemList> MessageReader::finish() {
  if (!partial_.empty()) {
    auto taken = take_line(partial_);
    partial_.clear();
    if (!taken) return fail(std::move(taken.error()));
  }
  if (!any_match_) return fail("No matches returned from rg!");
  return std::move(items_);
}

Result<ItemList> read_messages(int fd, int progress_fd) {
  MessageReader reader(progress_fd);
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    reader.expect_bytes(static_cast<std::size_t>(st.st_size));
  }
  const auto buffer_storage = std::make_unique_for_overwrite<char[]>(kBufferSize);
  char* const buffer = buffer_storage.get();
  while (true) {
    ssize_t n = ::read(fd, buffer, kBufferSize);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::strerror(errno));
    if (n == 0) break;
    auto fed = reader.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    if (!fed) return fail(std::move(fed.error()));
  }
  return reader.finish();
}

std::vector<std::string> rg_arguments(const cli::CliArgs& args) {
  std::vector<std::string> argv = args.rg_args();
  // Ours go before a "--" that ends the options, if there is one.
  auto tail = std::ranges::find(argv, std::string("--"));
  std::vector<std::string> own = {"--json", "--no-binary", "--no-text",
                                  // A user's rg configuration must not change
                                  // the matches behind our back.
                                  "--no-config"};
  // Standard input is never searched: there is no file to write back.
  if (!args.has_paths()) own.push_back(".");
  argv.insert(tail, own.begin(), own.end());
  return argv;
}

Result<ItemList> run_rg(const cli::CliArgs& args, const RunOptions& options) {
  common::Command command;
  command.argv.push_back(options.program);
  for (auto& a : rg_arguments(args)) command.argv.push_back(std::move(a));
  command.env = options.env;
  // rg never reads the user's terminal: an explicit "-" finds nothing.
  command.stdin_mode = common::Stdio::Null;
  command.stdout_mode = common::Stdio::Capture;
  command.stderr_mode = common::Stdio::Capture;

  auto spawned = common::spawn_process(command);
  if (!spawned) {
    if (spawned.error().os_errno() == ENOENT) {
      return fail("Failed to find `rg`! Please make sure it's installed and available in PATH.");
    }
    return fail(
        fmt::format("An error occurred when running `rg`:\n\n{}", spawned.error().message()));
  }
  common::Child& rg = *spawned;
  // rg writes far faster than one pipe's default 64 KiB drain between two
  // wake-ups of ours; a larger pipe lets both run with fewer switches. The
  // system may refuse, which changes nothing else.
  ::fcntl(rg.stdout_fd(), F_SETPIPE_SZ, kPipeSize);

  // Both streams are drained together, so rg never stalls on a full pipe.
  MessageReader reader(options.diagnostics_fd);
  std::string errors;
  const auto buffer_storage = std::make_unique_for_overwrite<char[]>(kBufferSize);
  char* const buffer = buffer_storage.get();
  while (rg.stdout_fd() >= 0 || rg.stderr_fd() >= 0) {
    pollfd fds[2];
    int n = 0, out_slot = -1, err_slot = -1;
    if (rg.stdout_fd() >= 0) fds[out_slot = n++] = {rg.stdout_fd(), POLLIN, 0};
    if (rg.stderr_fd() >= 0) fds[err_slot = n++] = {rg.stderr_fd(), POLLIN, 0};
    if (::poll(fds, static_cast<nfds_t>(n), -1) < 0) {
      if (errno == EINTR) continue;
      return fail(fmt::format("failed to read rg's output: {}", std::strerror(errno)));
    }
    if (err_slot >= 0 && fds[err_slot].revents) {
      ssize_t got = ::read(rg.stderr_fd(), buffer, kBufferSize);
      if (got > 0) {
        std::string_view piece(buffer, static_cast<std::size_t>(got));
        write_all(options.diagnostics_fd, piece);
        errors.append(piece);
      } else if (got == 0) {
        rg.close_stderr();
      } else if (errno != EINTR && errno != EAGAIN) {
        return fail(fmt::format("failed to read rg's stderr: {}", std::strerror(errno)));
      }
    }
    if (out_slot >= 0 && fds[out_slot].revents) {
      ssize_t got = ::read(rg.stdout_fd(), buffer, kBufferSize);
      if (got > 0) {
        // On failure the handle kills and reaps rg.
        auto fed = reader.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
        if (!fed) return fail(std::move(fed.error()));
      } else if (got == 0) {
        rg.close_stdout();
      } else if (errno != EINTR && errno != EAGAIN) {
        return fail(std::strerror(errno));
      }
    }
  }
  auto messages = reader.finish();
  if (!messages) return messages;

  auto status = rg.wait();
  if (!status) {
    int err = status.error().os_errno().value_or(0);
    return fail(fmt::format("failed to wait for rg to end: {}", std::strerror(err)));
  }
  if (!status->success()) {
    if (!common::is_valid_utf8(errors)) {
      return fail("failed to read rg's stderr: stream did not contain valid UTF-8");
    }
    std::string_view text = trim_line_ends(errors);
    if (text.empty()) return fail("No matches found");
    return fail(fmt::format("An error occurred when running `rg`:\n\n{}", text));
  }
  return messages;
}

}  // namespace rg::exec
