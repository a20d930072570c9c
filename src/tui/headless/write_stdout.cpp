#include "tui/headless/write_stdout.h"

#include <cerrno>
#include <cstdio>

namespace tui::headless {

namespace {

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
  if (fwrite_unlocked(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
    const int err = errno != 0 ? errno : EIO;
    clearerr_unlocked(stdout);
    return common::fail_os("cannot write to standard output", err);
  }
  if (fflush_unlocked(stdout) != 0) {
    const int err = errno != 0 ? errno : EIO;
    clearerr_unlocked(stdout);
    return common::fail_os("cannot write to standard output", err);
  }
  return {};
}

}  // namespace tui::headless
