/*
 * Reads a descriptor to its end straight into a string. read_file opens the path and decides
 * whether the stream limit applies; read_all reserves room from the file's size; read_all_into
 * runs the loop. Failures come back as results, which read_file words anew with the path.
 */
#include "common/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>

#include "common/utf8.h"

namespace common {

Result<void> read_all_into(int fd, std::string& bytes, std::size_t limit, bool regular) {
  bytes.clear();
  for (;;) {
    // With under 4 KiB free, the room grows to twice the size plus 64 KiB: from empty, 65536
    // bytes.
    if (bytes.capacity() - bytes.size() < (1 << 12)) bytes.reserve(bytes.size() * 2 + (1 << 16));
    const std::size_t have = bytes.size();
    const std::size_t room = bytes.capacity() - have;
    ssize_t n = 0;
    // Read straight into the string, no bounce buffer.
    bytes.resize_and_overwrite(have + room, [&](char* data, std::size_t) {
      n = ::read(fd, data + have, room);
      return have + static_cast<std::size_t>(n > 0 ? n : 0);
    });
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail_os("read failed", errno);
    }
    if (n == 0) break;
    // Input of exactly `limit` bytes passes: the next read returns 0 and ends the loop before this
    // test.
    if (bytes.size() > limit) return fail(fmt::format("longer than {} bytes", limit));
    if (regular && static_cast<std::size_t>(n) < room) break;
  }
  return {};
}

Result<std::string> read_all(int fd, std::size_t limit) {
  std::string bytes;
  struct stat st;
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // One more than the size, so that the end is seen without growing.
  if (regular && st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size) + 1);
  if (auto read = read_all_into(fd, bytes, limit, regular); !read) return std::unexpected(read.error());
  return bytes;
}

Result<std::string> read_file(const std::string& path, std::size_t stream_limit) {
  auto failed = [&](int err) { return fail_os(fmt::format("Failed to read file {}", lossy_utf8(path)), err); };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failed(errno);
  struct stat st;
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // A failed read's errno is stored in the result, so the close that follows cannot alter the
  // reported reason.
  auto bytes = read_all(fd, regular ? SIZE_MAX : stream_limit);
  ::close(fd);
  if (!bytes) {
    // Only the failure for passing the limit has no errno, so its absence selects the other
    // message.
    if (auto err = bytes.error().os_errno()) return failed(*err);
    return fail(fmt::format("Failed to read file {}: not a regular file, and longer than {} bytes",
                            lossy_utf8(path), stream_limit));
  }
  return bytes;
}

}  // namespace common
