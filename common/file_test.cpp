#include "common/file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "testing/temp_dir.h"

namespace common {
namespace {

TEST(ReadFile, EveryByteOrTheSystemsReason) {
  const test_support::TempDir dir;
  const std::string bytes("a\0b\xff\n", 5);
  const std::string big(200000, 'x');  // more than one read
  EXPECT_EQ(read_file(dir.write("bytes", bytes)), bytes);
  EXPECT_EQ(read_file(dir.write("big", big)), big);
  EXPECT_EQ(read_file(dir.write("empty", "")), "");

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

}  // namespace
}  // namespace common
