// Running a child program from an argument array, never through a shell:
// optional standard input, captured or inherited output, working directory
// and environment changes, and its exit status.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/error.h"

namespace common {

enum class Stdio { Inherit, Null, Capture };

struct Command {
  // argv[0] is a path when it holds a '/', else a name looked up in the
  // child's PATH.
  std::vector<std::string> argv{};
  // Empty: the caller's working directory.
  std::string cwd{};
  // Applied in order to the caller's environment: a value sets the
  // variable, nullopt removes it.
  std::vector<std::pair<std::string, std::optional<std::string>>> env{};
  // When present, written to the child's standard input, which then ends;
  // otherwise standard input follows `stdin_mode` (Capture means Null).
  std::optional<std::string> input{};
  Stdio stdin_mode = Stdio::Null;
  Stdio stdout_mode = Stdio::Capture;
  Stdio stderr_mode = Stdio::Capture;
};

struct ExitStatus {
  int code = -1;   // -1 when a signal ended the child
  int signal = 0;  // 0 when it exited
  bool success() const { return signal == 0 && code == 0; }
};

struct ProcessOutput {
  ExitStatus status;
  std::string out;  // empty unless captured
  std::string err;
};

// Runs the command to completion. Fails only when the child cannot be
// started (the error carries the errno of the failed exec, chdir or pipe)
// or its pipes fail; an unsuccessful exit is a success here.
Result<ProcessOutput> run_process(const Command& command);

}  // namespace common
