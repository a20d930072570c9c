#include "rg/exec.h"

#include <fmt/format.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <thread>

#include "common/process.h"
#include "common/utf8.h"
#include "rg/de/parse.h"

namespace rg::exec {
namespace {

using common::fail;
using common::Result;

constexpr std::size_t kBufferSize = 8192;
// A saved results file is read in larger pieces.
constexpr std::size_t kFileBufferSize = std::size_t{1} << 20;
// Lines are handed to a worker in batches of about this many bytes.
constexpr std::size_t kBatchBytes = std::size_t{1} << 20;
constexpr std::size_t kMaxWorkers = 8;
// rg silent this long: the lines it sent are read before waiting on.
constexpr int kPauseMs = 20;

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
    : progress_fd_(progress_fd),
      progress_tty_(::isatty(progress_fd) == 1),
      workers_(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMaxWorkers)) {}

Result<MessageReader::Parsed> MessageReader::parse_batch(std::string_view text, std::size_t lines) {
  Parsed out;
  out.messages.reserve(lines);
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!common::is_valid_utf8(line)) return fail("stream did not contain valid UTF-8");
    auto message = de::parse_message(line);
    if (!message) return fail(fmt::format("Failed to parse JSON: {}", message.error().message()));
    if (std::holds_alternative<de::Match>(*message)) out.any_match = true;
    out.messages.push_back(std::move(*message));
  }
  return out;
}

Result<void> MessageReader::collect(Result<Parsed> parsed) {
  if (!parsed) return fail(std::move(parsed.error()));
  any_match_ = any_match_ || parsed->any_match;
  done_.push_back(std::move(parsed->messages));
  return {};
}

Result<void> MessageReader::collect_oldest() {
  Running oldest = std::move(running_.front());
  running_.pop_front();
  auto collected = collect(oldest.worker.join());
  // The worker is gone, and with it its share of the buffer.
  if (oldest.text.use_count() == 1) {
    oldest.text->clear();
    spare_.push_back(std::move(*oldest.text));
  }
  return collected;
}

Result<void> MessageReader::dispatch() {
  if (running_.size() >= workers_) {
    if (auto collected = collect_oldest(); !collected) return collected;
  }
  // The batch keeps the buffer; only the unfinished line is copied out.
  auto text = std::make_shared<std::string>(std::move(pending_));
  if (spare_.empty()) {
    pending_ = std::string();
    pending_.reserve(2 * kBatchBytes);
  } else {
    pending_ = std::move(spare_.back());
    spare_.pop_back();
  }
  pending_.assign(*text, complete_);
  text->resize(complete_);
  const std::size_t lines = lines_in_batch_;
  complete_ = 0;
  lines_in_batch_ = 0;
  auto worker = common::spawn({"kes-read", common::kWorkerThreadStack},
                              [text, lines] { return parse_batch(*text, lines); });
  // Without a thread the batch is read here, which is only slower.
  if (!worker) return collect(parse_batch(*text, lines));
  running_.push_back({std::move(text), std::move(*worker)});
  return {};
}

void MessageReader::count_line() {
  // Counted as each line arrives, as the messages they become.
  if (lines_ != 0 && lines_ % 1000 == 0 && progress_tty_) {
    write_all(progress_fd_, fmt::format("\rMatches found: ~{}", lines_));
  }
  ++lines_;
  ++lines_in_batch_;
}

Result<void> MessageReader::feed(std::string_view bytes) {
  const std::size_t old_size = pending_.size();
  pending_.append(bytes);
  for (std::size_t at = old_size;;) {
    const std::size_t nl = pending_.find('\n', at);
    if (nl == std::string::npos) break;
    count_line();
    complete_ = nl + 1;
    at = nl + 1;
  }
  if (complete_ >= kBatchBytes) return dispatch();
  return {};
}

Result<void> MessageReader::collect_running() {
  while (!running_.empty()) {
    if (auto collected = collect_oldest(); !collected) return collected;
  }
  return {};
}

Result<void> MessageReader::read_held() {
  if (complete_ == 0) return {};
  auto parsed = parse_batch(std::string_view(pending_).substr(0, complete_), lines_in_batch_);
  pending_.erase(0, complete_);
  complete_ = 0;
  lines_in_batch_ = 0;
  return collect(std::move(parsed));
}

Result<void> MessageReader::idle() {
  // Earlier batches first: their messages and errors come before these.
  if (auto collected = collect_running(); !collected) return collected;
  return read_held();
}

Result<Messages> MessageReader::finish() {
  // The last line needs no line end; an empty one is no line.
  if (complete_ < pending_.size()) {
    count_line();
    complete_ = pending_.size();
  }
  if (auto read = idle(); !read) return fail(std::move(read.error()));
  if (!any_match_) return fail("No matches returned from rg!");
  if (done_.size() == 1) return std::move(done_.front());
  std::size_t total = 0;
  for (const Messages& batch : done_) total += batch.size();
  // Each batch is let go once moved, so the list is not held twice.
  Messages out = std::move(done_.front());
  out.reserve(total);
  for (std::size_t b = 1; b < done_.size(); ++b) {
    std::move(done_[b].begin(), done_[b].end(), std::back_inserter(out));
    Messages().swap(done_[b]);
  }
  done_.clear();
  return out;
}

Result<Messages> read_messages(int fd, int progress_fd) {
  MessageReader reader(progress_fd);
  std::vector<char> buffer(kFileBufferSize);
  while (true) {
    ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::strerror(errno));
    if (n == 0) break;
    auto fed = reader.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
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

Result<Messages> run_rg(const cli::CliArgs& args, const RunOptions& options) {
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

  // Both streams are drained together, so rg never stalls on a full pipe.
  MessageReader reader(options.diagnostics_fd);
  std::string errors;
  char buffer[kBufferSize];
  while (rg.stdout_fd() >= 0 || rg.stderr_fd() >= 0) {
    pollfd fds[2];
    int n = 0, out_slot = -1, err_slot = -1;
    if (rg.stdout_fd() >= 0) fds[out_slot = n++] = {rg.stdout_fd(), POLLIN, 0};
    if (rg.stderr_fd() >= 0) fds[err_slot = n++] = {rg.stderr_fd(), POLLIN, 0};
    const int ready = ::poll(fds, static_cast<nfds_t>(n), reader.busy() ? kPauseMs : -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return fail(fmt::format("failed to read rg's output: {}", std::strerror(errno)));
    }
    if (ready == 0) {
      // On failure the handle kills and reaps rg.
      if (auto read = reader.idle(); !read) return fail(std::move(read.error()));
      continue;
    }
    if (err_slot >= 0 && fds[err_slot].revents) {
      ssize_t got = ::read(rg.stderr_fd(), buffer, sizeof buffer);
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
      ssize_t got = ::read(rg.stdout_fd(), buffer, sizeof buffer);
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
