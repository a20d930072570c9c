// Asking the terminal which picture protocol it draws: the kitty graphics
// query, the cell size report, XTVERSION and the primary attributes, the
// last of which every terminal answers and so ends the wait.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "common/term/graphics_picker.h"

namespace term::graphics {

struct QueryOptions {
  int timeout_ms = 2000;
  // Never chosen, whatever the terminal answers.
  std::vector<Protocol> excluded{};
  // Queries meant for the outer terminal are wrapped for tmux passthrough.
  bool in_tmux = false;
};

// `sequence` wrapped so that tmux hands it to its client's terminal.
std::string passthrough(std::string_view sequence);

// The bytes written to the terminal.
std::string query_sequence(bool in_tmux);

struct Answers {
  Capabilities capabilities;
  CellSize cell;
  bool any = false;  // at least one answer was understood
};

// Reads whatever answers `bytes` holds; the rest is ignored.
Answers parse_answers(std::string_view bytes);

// The protocol the answers allow, best first: kitty, iterm2, sixel, else
// half blocks; never one of `excluded`.
Picker choose(const Answers& answers, const QueryOptions& options);

// Writes the query to `out` and reads answers from `in` (in raw mode) until
// the primary attributes arrive or the time-out passes. Fails when writing
// fails or nothing understood came back.
common::Result<Picker> query(int in, int out, const QueryOptions& options);

}  // namespace term::graphics
