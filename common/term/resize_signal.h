// SIGWINCH delivered to a poll(2) loop through a self-pipe.
#pragma once

#include "common/error.h"

namespace term {

class ResizeSignal {
 public:
  // Installs the handler; one per process at a time.
  static common::Result<ResizeSignal> install();
  ResizeSignal(ResizeSignal&& other) noexcept;
  ResizeSignal& operator=(ResizeSignal&&) = delete;
  ~ResizeSignal();

  // Readable after a resize; poll it beside the terminal.
  int fd() const { return read_fd_; }
  // Empties the pipe; true when at least one resize had arrived.
  bool drain();

 private:
  ResizeSignal(int read_fd, int write_fd) : read_fd_(read_fd), write_fd_(write_fd) {}
  int read_fd_;
  int write_fd_;
};

}  // namespace term
