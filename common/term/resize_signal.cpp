/*
 * Turns SIGWINCH into bytes on a non-blocking pipe, so that a resize can wake a poll loop. The
 * handler finds the write end through one process-wide atomic, which also marks that a watcher
 * exists. install fills it before the handler goes in, and the destructor restores the former
 * action before clearing it and closing the pipe.
 */
#include "common/term/resize_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace term {

namespace {

std::atomic<int> signal_fd{-1};
struct sigaction previous_action;

// Runs in signal context, so it keeps to an atomic load and write, and leaves errno as the
// interrupted code had it.
extern "C" void on_resize(int) {
  const int saved = errno;
  const int fd = signal_fd.load(std::memory_order_relaxed);
  if (fd >= 0) {
    const char byte = 1;
    // A full pipe already says "resized".
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

common::Result<ResizeSignal> ResizeSignal::install() {
  if (signal_fd.load() >= 0) return common::fail("the resize signal is already watched");
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return common::fail_os("creating the resize pipe", errno);
  signal_fd.store(fds[1]);
  struct sigaction action {};
  action.sa_handler = on_resize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (::sigaction(SIGWINCH, &action, &previous_action) != 0) {
    // Saved first because close may change errno.
    const int err = errno;
    signal_fd.store(-1);
    ::close(fds[0]);
    ::close(fds[1]);
    return common::fail_os("watching the terminal size", err);
  }
  return ResizeSignal(fds[0], fds[1]);
}

ResizeSignal::ResizeSignal(ResizeSignal&& other) noexcept : read_fd_(other.read_fd_), write_fd_(other.write_fd_) {
  // With -1 here the source's destructor leaves handler and pipe alone.
  other.read_fd_ = -1;
  other.write_fd_ = -1;
}

ResizeSignal::~ResizeSignal() {
  if (write_fd_ < 0) return;
  ::sigaction(SIGWINCH, &previous_action, nullptr);
  signal_fd.store(-1);
  ::close(read_fd_);
  ::close(write_fd_);
}

bool ResizeSignal::drain() {
  bool any = false;
  char chunk[64];
  while (true) {
    const ssize_t n = ::read(read_fd_, chunk, sizeof chunk);
    if (n > 0) {
      any = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return any;
  }
}

}  // namespace term
