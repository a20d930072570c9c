// A pseudo-terminal pair for tests that drive terminal code directly: the
// program's side, and the side a terminal would read what is drawn from.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace test_support {

class PtyPair {
 public:
  PtyPair() = default;
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;
  ~PtyPair() {
    if (program_ >= 0) ::close(program_);
    if (terminal_ >= 0) ::close(terminal_);
  }

  // Opens both sides, neither becoming a controlling terminal.
  bool open() {
    terminal_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal_ < 0 || ::grantpt(terminal_) != 0 || ::unlockpt(terminal_) != 0) return false;
    program_ = ::open(::ptsname(terminal_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    return program_ >= 0;
  }
  int program() const { return program_; }
  int terminal() const { return terminal_; }

  // What the program side wrote, read until nothing more comes for
  // `quiet_ms`.
  std::string screen(int quiet_ms) {
    std::string got;
    char chunk[512];
    for (struct pollfd p{terminal_, POLLIN, 0}; ::poll(&p, 1, quiet_ms) > 0;) {
      const ssize_t n = ::read(terminal_, chunk, sizeof chunk);
      if (n <= 0) break;
      got.append(chunk, static_cast<std::size_t>(n));
    }
    return got;
  }

 private:
  int terminal_ = -1;
  int program_ = -1;
};

}  // namespace test_support
