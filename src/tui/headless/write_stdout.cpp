#include "tui/headless/write_stdout.h"

#include <cerrno>
#include <cstdio>

namespace tui::headless {

namespace {

// Holds the stream's lock across the write and the flush; stdio's own
// locking is recursive, so the calls inside take it again harmlessly.
struct StdoutLock {
  StdoutLock() { flockfile(stdout); }
  ~StdoutLock() { funlockfile(stdout); }
  StdoutLock(const StdoutLock&) = delete;
  StdoutLock& operator=(const StdoutLock&) = delete;
};

}  // namespace

common::Result<void> write_stdout(std::string_view bytes) {
  StdoutLock lock;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
    const int err = errno != 0 ? errno : EIO;
    std::clearerr(stdout);
    return common::fail_os("cannot write to standard output", err);
  }
  if (std::fflush(stdout) != 0) {
    const int err = errno != 0 ? errno : EIO;
    std::clearerr(stdout);
    return common::fail_os("cannot write to standard output", err);
  }
  return {};
}

}  // namespace tui::headless
