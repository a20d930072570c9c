// A program on a pseudo-terminal of its own, for tests that take the
// terminal away from under it: the test holds the terminal's side, reads
// what the program draws, types into it, and can close it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_support {

class PtyProgram {
 public:
  struct Options {
    std::uint16_t width = 80;
    std::uint16_t height = 24;
    std::string cwd;  // empty: this process's
    // Set over this process's variables; a value of none removes one.
    std::vector<std::pair<std::string, std::optional<std::string>>> env;
    // Started with SIGHUP ignored, so that only what it reads tells the
    // program its terminal went.
    bool ignore_hangup = false;
    // Where standard error goes; empty: the terminal.
    std::string stderr_path;
  };

  PtyProgram() = default;
  // A program still running is killed and waited for.
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  // `argv[0]` is a path. The program leads a session of its own with the
  // terminal as its controlling one, as a shell's job would.
  bool start(const std::vector<std::string>& argv, const Options& options);
  // Reads what the program writes until `text` has appeared or `limit` has
  // passed.
  bool read_until(std::string_view text, std::chrono::milliseconds limit);
  void type(std::string_view bytes);
  void signal(int number);
  // The terminal goes, as when its window is closed.
  void close_terminal();
  // The program's wait status once it has ended; none while it still runs
  // after `limit`.
  std::optional<int> wait(std::chrono::milliseconds limit);

  const std::string& output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int terminal_ = -1;
  std::optional<int> status_;
  std::string output_;
};

}  // namespace test_support
