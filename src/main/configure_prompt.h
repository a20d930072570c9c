// Questions on the terminal for the git and jj configuration dialogues,
// quoting the program path for a shell, and running the commands they show.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"

namespace veltrane::configure_prompt {

// Where a dialogue talks to the user. Tests put files or memory streams
// here; children started on the way still inherit the process's own
// descriptors 0 to 2.
struct Terminal {
  std::FILE* in = stdin;
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  bool interactive = false;  // standard input is a terminal

  // The process's standard streams.
  static Terminal standard();
};

// Prints `prompt` and reads one answer, trimmed of white space. The end of
// input is an error, so a dialogue never acts on half its answers.
common::Result<std::string> read_line(Terminal& io, std::string_view prompt);

// Asks until the answer is yes, no or empty (`default_answer`).
common::Result<bool> ask_yes_no(Terminal& io, std::string_view prompt, bool default_answer);

// `text` as one shell word: bare when it only holds characters no shell
// treats specially, else in single quotes.
std::string shell_quote(std::string_view text);

// The running executable, or the bare name "veltrane" when the system
// cannot say (or says it in bytes that are not UTF-8).
std::string resolve_veltrane_path();

// Runs a configuration command on the process's own standard streams, then
// echoes it (its words joined by spaces) as done. Fails, naming the
// command, when it cannot start or exits unsuccessfully.
common::Result<void> run_echoed(Terminal& io, std::vector<std::string> argv);

// Writes `text` and flushes. Failures are left for the next prompt to
// report.
void say(std::FILE* stream, std::string_view text);

}  // namespace veltrane::configure_prompt
