/*
 * Builds small tar archives in memory and checks which entries become members, how a cut archive
 * fails, and that declared sizes alone can trip the stream cap.
 */
#include "diff/content/archive/tar.h"

#include <gtest/gtest.h>

#include "testing/archive_fixtures.h"

namespace diff::content::archive {
namespace {

namespace fixtures = test_support::fixtures;

TEST(Tar, RegularFilesOnlyWithLongNamesWhole) {
  // The name comes to 159 characters, longer than the 100-byte name field of a tar header.
  const std::string long_name = std::string(150, 'd') + "/file.txt";
  const std::string bytes = fixtures::tar({
      {"dir", "", AE_IFDIR},
      {"link", "", AE_IFLNK, "target"},
      {"plain.txt", "text\n"},
      {long_name, "deep\n"},
  });
  auto tar_container = tar(bytes, "TAR", 77);
  ASSERT_TRUE(tar_container) << tar_container.error().message();
  const auto& c = **tar_container;
  ASSERT_EQ(c.members().size(), 2u);
  EXPECT_EQ(c.members()[0].name, "plain.txt");
  EXPECT_EQ(c.members()[1].name, long_name);
  EXPECT_EQ(c.info(), (container::ContainerInfo{"TAR", 77, 2}));
  EXPECT_EQ(std::get<container::BytesContent>(*c.open(1)).bytes, "deep\n");
}

TEST(Tar, ReaderErrorsAndTheSizeCap) {
  std::string truncated = fixtures::tar({{"a.txt", std::string(3000, 'a')}});
  // Keeps the 512-byte header and 512 of the 3000 data bytes, so the reader runs out inside the
  // entry.
  truncated.resize(1024);
  auto cut = tar(truncated, "TAR", 0);
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error().chain().front(), "reading a tar entry");

  // A header that declares 600 MiB without the bytes.
  std::string header = fixtures::tar({{"big", "x"}}).substr(0, 512);
  // Sizes are octal text: 600 MiB becomes 04540000000, eleven digits and a NUL that fill the
  // 12-byte field.
  std::snprintf(header.data() + 124, 12, "%011llo", 600ull << 20);
  unsigned sum = 0;
  // A tar checksum is summed with its own field read as spaces, so they go in before the loop.
  std::fill(header.begin() + 148, header.begin() + 156, ' ');
  for (unsigned char ch : header) sum += ch;
  std::snprintf(header.data() + 148, 8, "%06o", sum);
  auto big = tar(header + std::string(1024, '\0'), "TAR", 0);
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error().message(), "expands past 536870912 bytes");
}

}  // namespace
}  // namespace diff::content::archive
