// Running rg and reading its stream of JSON lines into messages.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/args.h"
#include "common/error.h"
#include "common/thread.h"
#include "rg/de/message.h"

namespace rg::exec {

using Messages = std::vector<de::RgMessage>;

// Turns a byte stream, given in pieces of any size, into messages line by
// line. The progress line goes to `progress_fd` when it is a terminal.
// Lines are parsed in batches on worker threads while more arrive; the
// messages and the first failing line's error are those of a reading in
// order.
class MessageReader {
 public:
  explicit MessageReader(int progress_fd = STDERR_FILENO);

  common::Result<void> feed(std::string_view bytes);
  // Lines are held or being read, so the stream's pauses matter.
  bool busy() const { return complete_ != 0 || !running_.empty(); }
  // The stream paused: every line so far is read now, so that a failing
  // one ends the run without waiting for more.
  common::Result<void> idle();
  // The stream ended: the last line, then the list or "No matches ...".
  common::Result<Messages> finish();

 private:
  struct Parsed {
    Messages messages;
    bool any_match = false;
  };
  struct Running {
    std::shared_ptr<std::string> text;
    common::JoinHandle<common::Result<Parsed>> worker;
  };

  static common::Result<Parsed> parse_batch(std::string_view text, std::size_t lines);
  void count_line();
  // Hands the whole lines held so far to a worker, first collecting the
  // oldest batch when every worker is busy.
  common::Result<void> dispatch();
  common::Result<void> collect(common::Result<Parsed> parsed);
  common::Result<void> collect_oldest();
  common::Result<void> collect_running();
  common::Result<void> read_held();

  int progress_fd_;
  bool progress_tty_;
  std::size_t workers_;
  // Bytes since the last batch; `complete_` of them end with the last line
  // end, holding `lines_in_batch_` lines.
  std::string pending_;
  std::size_t complete_ = 0;
  std::size_t lines_in_batch_ = 0;
  std::size_t lines_ = 0;
  std::deque<Running> running_;
  // Batch buffers back from their workers, their pages already mapped.
  std::vector<std::string> spare_;
  std::vector<Messages> done_;
  bool any_match_ = false;
};

// Reads a whole stream (rg's output or a saved file) through one buffer.
common::Result<Messages> read_messages(int fd, int progress_fd = STDERR_FILENO);

struct RunOptions {
  std::string program = "rg";
  // Changes to the child's environment (tests narrow its search path).
  std::vector<std::pair<std::string, std::optional<std::string>>> env{};
  // Where rg's standard error is copied and the progress line goes.
  int diagnostics_fd = STDERR_FILENO;
};

// rg's arguments for a command line: its own, then those of kes's run.
std::vector<std::string> rg_arguments(const cli::CliArgs& args);

// Runs rg on the command line and gives every message it printed.
common::Result<Messages> run_rg(const cli::CliArgs& args, const RunOptions& options = {});

}  // namespace rg::exec
