#include "common/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>

#include "common/utf8.h"

namespace common {

Result<std::string> read_all(int fd) {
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
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

Result<std::string> read_file(const std::string& path) {
  auto failed = [&](int err) { return fail_os(fmt::format("Failed to read file {}", lossy_utf8(path)), err); };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failed(errno);
  auto bytes = read_all(fd);
  ::close(fd);
  if (!bytes) return failed(bytes.error().os_errno().value_or(EIO));
  return bytes;
}

}  // namespace common
