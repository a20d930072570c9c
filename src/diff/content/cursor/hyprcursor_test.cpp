#include "diff/content/cursor/hyprcursor.h"

#include <gtest/gtest.h>

#include "diff/content/content_diff.h"
#include "testing/archive_fixtures.h"

namespace diff::content::cursor {
namespace {

namespace fixtures = test_support::fixtures;

TEST(CursorManifest, DefineSizeLines) {
  const auto sizes = declared_sizes(
      "name = left_ptr\r\n"
      "define_size = 48, left_48.svg\n"
      "  define_size=+24 ,  left_24.svg , 200\n"
      "define_size = 5000, huge.svg\n"
      "define_size = 0, zero.svg\n"
      "define_size = , empty.svg\n"
      "define_size = 1x, bad.svg\n"
      "define_size = 99999999999, overflow.svg\n"
      "define_size = 30\n"
      "define_size = 16, left_48.svg\n"
      "# define_size = 8, comment.svg\n");
  EXPECT_EQ(sizes,
            (std::map<std::string, std::uint32_t>{
                {"huge.svg", 5000}, {"left_24.svg", 24}, {"left_48.svg", 16}, {"zero.svg", 0}}));
  EXPECT_EQ(nominal_size(sizes, "left_24.svg"), 24u);
  EXPECT_EQ(nominal_size(sizes, "huge.svg"), 1024u);
  EXPECT_EQ(nominal_size(sizes, "zero.svg"), 64u);
  EXPECT_EQ(nominal_size(sizes, "unlisted.svg"), 64u);
}

TEST(Hyprcursor, TheArchivesFilesUnderItsOwnFormat) {
  const std::string bytes = fixtures::zip_of({{"meta.hl", "define_size = 32, a.SVG\n"},
                                              {"a.SVG", "<svg/>"},
                                              {"b.png", "png bytes"},
                                              {"meta.toml", "define_size = 8, a.SVG\n"}});
  auto c = Hyprcursor::read(bytes);
  ASSERT_TRUE(c) << c.error().message();
  EXPECT_EQ((*c)->info(), (container::ContainerInfo{"HYPRCURSOR", bytes.size(), 4}));
  // meta.hl wins over meta.toml.
  EXPECT_EQ((*c)->sizes(), (std::map<std::string, std::uint32_t>{{"a.SVG", 32}}));
  EXPECT_EQ(std::get<container::BytesContent>(*(*c)->open(2)).bytes, "png bytes");
  EXPECT_TRUE((*c)->open(1));

  auto toml_only = Hyprcursor::read(fixtures::zip_of({{"meta.toml", "define_size = 8, x.svg"}}));
  ASSERT_TRUE(toml_only);
  EXPECT_EQ((*toml_only)->sizes(), (std::map<std::string, std::uint32_t>{{"x.svg", 8}}));
  EXPECT_FALSE(Hyprcursor::read("PK\x03\x04 broken"));
}

TEST(Hyprcursor, TwoThemesCompareAsCursorsMemberByMember) {
  const std::string before = fixtures::zip_of(
      {{"meta.hl", "define_size = 32, a.svg\n"}, {"a.svg", "<svg>\n<g/>\n</svg>\n"}});
  const std::string after = fixtures::zip_of(
      {{"meta.hl", "define_size = 32, a.svg\n"}, {"a.svg", "<svg>\n<h/>\n</svg>\n"}});
  auto compared = diff(before, after);
  ASSERT_TRUE(compared && *compared);
  const auto& c = std::get<container::ContainerDiff>((*compared)->value);
  EXPECT_EQ(c.family, Family::Cursors);
  EXPECT_EQ(c.unchanged, 1u);
  ASSERT_EQ(c.members.size(), 1u);
  EXPECT_EQ(c.members[0].key, "a.svg");
  ASSERT_TRUE(c.members[0].detail);
}

}  // namespace
}  // namespace diff::content::cursor
