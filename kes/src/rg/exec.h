// Running rg and reading its stream of JSON lines into messages.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/args.h"
#include "common/error.h"
#include "rg/de/parse.h"
#include "ui/line/item.h"

namespace rg::exec {

using ui::line::item::ItemList;

// Turns a byte stream, given in pieces of any size, into messages line by
// line. The progress line goes to `progress_fd` when it is a terminal.
class MessageReader {
 public:
  explicit MessageReader(int progress_fd = STDERR_FILENO);

  // Room for the items of a stream of `bytes` bytes, when that is known.
  void expect_bytes(std::size_t bytes);
  common::Result<void> feed(std::string_view bytes);
  // The stream ended: the last line, then the list or "No matches ...".
  common::Result<ItemList> finish();

  // The last line, without finish's check for a match.
  common::Result<void> end_lines();
  // `later`'s messages after these, as if its stream had gone on this one,
  // the progress they would have shown included.
  void append(MessageReader&& later);

 private:
  common::Result<void> take_line(std::string_view line);
  void show_progress(std::size_t count) const;

  int progress_fd_;
  bool progress_tty_;
  std::string partial_;
  de::MessageParser parser_;
  ItemList items_;
  std::size_t count_ = 0;  // messages read, the summary and what follows it too
  bool any_match_ = false;
};

// Reads a whole stream (rg's output or a saved file); a large saved file is
// read in parts at once.
common::Result<ItemList> read_messages(int fd, int progress_fd = STDERR_FILENO);

// As read_messages, the regular file `fd` of `size` bytes read in `parts`
// parts on as many threads, each part's lines those that begin in it.
common::Result<ItemList> read_in_parts(int fd, std::uint64_t size, std::size_t parts,
                                       int progress_fd = STDERR_FILENO);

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
common::Result<ItemList> run_rg(const cli::CliArgs& args, const RunOptions& options = {});

}  // namespace rg::exec
