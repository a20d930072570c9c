#include "rg/exec.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>

#include "common/process.h"
#include "common/thread.h"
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
  if (count_ != 0 && count_ % 1000 == 0 && progress_tty_) show_progress(count_);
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

void MessageReader::show_progress(std::size_t count) const {
  write_all(progress_fd_, fmt::format("\rMatches found: ~{}", count));
}

Result<void> MessageReader::end_lines() {
  if (partial_.empty()) return {};
  auto taken = take_line(partial_);
  partial_.clear();
  return taken;
}

Result<ItemList> MessageReader::finish() {
  if (auto ended = end_lines(); !ended) return fail(std::move(ended.error()));
  if (!any_match_) return fail("No matches returned from rg!");
  return std::move(items_);
}

void MessageReader::append(MessageReader&& later) {
  if (progress_tty_) {
    for (std::size_t c = (count_ / 1000 + 1) * 1000; c < count_ + later.count_; c += 1000) show_progress(c);
  }
  items_.append(std::move(later.items_));
  count_ += later.count_;
  any_match_ = any_match_ || later.any_match_;
  later.count_ = 0;
}

namespace {

// Feeds `reader` the lines of `fd` that begin at or after `begin` and before
// `end` (for the last part, kToTheEnd). A line begun before `end` is read
// to its end.
constexpr std::uint64_t kToTheEnd = std::numeric_limits<std::uint64_t>::max();

Result<void> read_part(int fd, std::uint64_t begin, std::uint64_t end, MessageReader& reader) {
  const auto buffer_storage = std::make_unique_for_overwrite<char[]>(kBufferSize);
  char* const buffer = buffer_storage.get();
  // From the byte before `begin`, so that a line feed there starts a line
  // at `begin`.
  std::uint64_t at = begin == 0 ? 0 : begin - 1;
  bool skipping = begin != 0;
  while (true) {
    ssize_t n = ::pread(fd, buffer, kBufferSize, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::strerror(errno));
    if (n == 0) return {};
    std::string_view bytes(buffer, static_cast<std::size_t>(n));
    std::uint64_t base = at;  // the offset of bytes[0]
    at += static_cast<std::uint64_t>(n);
    if (skipping) {
      const std::size_t nl = bytes.find('\n');
      if (nl == std::string_view::npos) continue;
      bytes.remove_prefix(nl + 1);
      base += nl + 1;
      skipping = false;
      if (base >= end) return {};
    }
    if (end != kToTheEnd && base + bytes.size() >= end) {
      const std::size_t from = end - 1 > base ? static_cast<std::size_t>(end - 1 - base) : 0;
      if (const std::size_t nl = bytes.find('\n', from); nl != std::string_view::npos)
        return reader.feed(bytes.substr(0, nl + 1));
    }
    if (auto fed = reader.feed(bytes); !fed) return fed;
  }
}

// A saved file this large is read in parts on worker threads, each part's
// messages then taken in order.
constexpr std::uint64_t kPartBytes = std::uint64_t(16) << 20;
constexpr std::size_t kMostParts = 8;

}  // namespace

Result<ItemList> read_in_parts(int fd, std::uint64_t size, std::size_t count, int progress_fd) {
  count = std::max<std::size_t>(count, 1);
  std::vector<MessageReader> readers;
  readers.reserve(count);
  readers.emplace_back(progress_fd);
  for (std::size_t k = 1; k < count; ++k) readers.emplace_back(-1);
  std::vector<Result<void>> results(count);
  const auto part = [&](std::size_t k) {
    // The first part's list takes the others' items after its own.
    readers[k].expect_bytes(static_cast<std::size_t>(k == 0 ? size : size / count));
    const std::uint64_t begin = size * k / count;
    const std::uint64_t end = k + 1 < count ? size * (k + 1) / count : kToTheEnd;
    results[k] = read_part(fd, begin, end, readers[k]);
    if (results[k]) results[k] = readers[k].end_lines();
  };
  std::atomic<std::size_t> next{0};
  common::run_on_threads(count, [&] {
    for (std::size_t k; (k = next.fetch_add(1)) < count;) part(k);
  });
  MessageReader& reader = readers[0];
  for (std::size_t k = 0; k < count; ++k) {
    if (k > 0) reader.append(std::move(readers[k]));
    if (!results[k]) return fail(std::move(results[k].error()));
  }
  return reader.finish();
}

Result<ItemList> read_messages(int fd, int progress_fd) {
  struct stat st;
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (regular && static_cast<std::uint64_t>(st.st_size) >= 2 * kPartBytes) {
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const std::size_t cores = std::max(std::thread::hardware_concurrency(), 1u);
    const std::size_t count = std::min<std::size_t>({cores, kMostParts, static_cast<std::size_t>(size / kPartBytes)});
    if (count > 1) return read_in_parts(fd, size, count, progress_fd);
  }
  MessageReader reader(progress_fd);
  if (regular) reader.expect_bytes(static_cast<std::size_t>(st.st_size));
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
