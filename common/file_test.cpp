/*
 * Reads files from a temporary directory, and two devices, and compares the contents or the
 * failure. The cases cover input longer than one read, the limit that applies to streams alone,
 * and buffers that start with different room.
 */
#include "common/file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "testing/temp_dir.h"

namespace common {
namespace {

TEST(ReadFile, EveryByteOrTheSystemsReason) {
  const test_support::TempDir dir;
  // The length is given because the text holds a zero byte, where a plain literal would end.
  const std::string bytes("a\0b\xff\n", 5);
  const std::string big(200000, 'x');  // more than one read
  EXPECT_EQ(read_file(dir.write("bytes", bytes)), bytes);
  EXPECT_EQ(read_file(dir.write("big", big)), big);
  EXPECT_EQ(read_file(dir.write("empty", "")), "");

  // A missing file fails at open, while a directory opens for reading and fails at the read, so
  // both error paths are covered.
  struct Case {
    std::string path;
    int err;
  } cases[] = {
      {(dir.path() / "missing").string(), ENOENT},
      {dir.path().string(), EISDIR},
  };
  for (const Case& c : cases) {
    auto read = read_file(c.path);
    ASSERT_FALSE(read) << c.path;
    EXPECT_EQ(read.error().os_errno(), c.err) << c.path;
    EXPECT_TRUE(read.error().message().starts_with("Failed to read file " + c.path + ": "))
        << read.error().message();
  }
}

TEST(ReadFile, EndlessInputsStopAtTheLimit) {
  auto zero = read_file("/dev/zero", 1 << 20);
  ASSERT_FALSE(zero);
  EXPECT_EQ(zero.error().message(),
            "Failed to read file /dev/zero: not a regular file, and longer than 1048576 bytes");
  // /dev/null ends at once, so it stays within even a limit of one byte.
  EXPECT_EQ(read_file("/dev/null", 1).value(), "");
  // The limit is for streams: a regular file is read whole.
  const test_support::TempDir dir;
  EXPECT_EQ(read_file(dir.write("big", std::string(100, 'x')), 10).value().size(), 100u);
}

TEST(ReadAllInto, ARegularFileWholeWhateverRoomTheBufferHas) {
  const test_support::TempDir dir;
  const std::string big(300000, 'y');
  const std::string path = dir.write("big", big);
  // Too little room, too much, and room for the size and one byte more.
  for (std::size_t room : {std::size_t(0), std::size_t(70000), std::size_t(1) << 20, big.size() + 1}) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::string bytes;
    // With room 0 the loop reserves 65536 bytes itself and needs several reads; with 300001, one
    // read of 300000 comes up short and ends it.
    bytes.reserve(room);
    ASSERT_TRUE(read_all_into(fd, bytes, SIZE_MAX, true)) << room;
    ::close(fd);
    EXPECT_EQ(bytes, big) << room;
  }
}

}  // namespace
}  // namespace common
