#include "common/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>

#include "common/utf8.h"

namespace common {

Result<std::string> read_all(int fd, std::size_t limit) {
  std::string bytes;
  if (struct stat st; ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail_os("read failed", errno);
    }
    if (n == 0) break;
    if (static_cast<std::size_t>(n) > limit - bytes.size()) {
      return fail(fmt::format("longer than {} bytes", limit));
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

Result<std::string> read_file(const std::string& path, std::size_t stream_limit) {
  auto failed = [&](int err) { return fail_os(fmt::format("Failed to read file {}", lossy_utf8(path)), err); };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failed(errno);
  struct stat st;
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  auto bytes = read_all(fd, regular ? SIZE_MAX : stream_limit);
  ::close(fd);
  if (!bytes) {
    if (auto err = bytes.error().os_errno()) return failed(*err);
    return fail(fmt::format("Failed to read file {}: not a regular file, and longer than {} bytes",
                            lossy_utf8(path), stream_limit));
  }
  return bytes;
}

}  // namespace common
