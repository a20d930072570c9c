// Running a child program from an argument array, never through a shell:
// optional standard input, captured or inherited output, working directory
// and environment changes, and its exit status.
#pragma once

#include <sys/types.h>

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
  // When present, run_process writes it to the child's standard input,
  // which then ends; otherwise standard input follows `stdin_mode` (for
  // run_process Capture means Null; spawn_process makes it a pipe).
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

// A started child whose piped streams the caller serves itself. A child
// not waited for is killed and reaped when its handle goes, so none is left
// running or unreaped behind a failure.
class Child {
 public:
  Child(pid_t pid, int in, int out, int err) : pid_(pid), fds_{in, out, err} {}
  Child(Child&& other) noexcept;
  Child& operator=(Child&&) = delete;
  Child(const Child&) = delete;
  ~Child();

  pid_t pid() const { return pid_; }
  // -1 unless that stream is a pipe (Capture).
  int stdin_fd() const { return fds_[0]; }
  int stdout_fd() const { return fds_[1]; }
  int stderr_fd() const { return fds_[2]; }
  void close_stdin() { close_fd(0); }
  void close_stdout() { close_fd(1); }
  void close_stderr() { close_fd(2); }

  // Waits for the child to end, retrying when a signal interrupts the wait.
  Result<ExitStatus> wait();

 private:
  void close_fd(int which);

  pid_t pid_;
  int fds_[3];
  bool waited_ = false;
};

// Starts the command with each Capture stream as a pipe (standard input
// included); `input` is not written. Fails as run_process does when the
// child cannot be started.
Result<Child> spawn_process(const Command& command);

// Runs the command to completion. Fails only when the child cannot be
// started (the error carries the errno of the failed exec, chdir or pipe)
// or its pipes fail; an unsuccessful exit is a success here.
Result<ProcessOutput> run_process(const Command& command);

}  // namespace common
