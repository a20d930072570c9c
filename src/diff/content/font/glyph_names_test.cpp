#include "diff/content/font/glyph_names.h"

#include <gtest/gtest.h>

#include "diff/content/font/font_test_util.h"

namespace diff::content::font {
namespace {

using testing::be16;
using testing::be32;

std::vector<std::string> names_with_post(const std::string& post) {
  auto tables = testing::TestFont{}.tables();
  for (auto& [tag, data] : tables) {
    if (tag == "post") data = post;
  }
  const std::string bytes = testing::layout({tables}, false);
  auto faces = fonts(bytes);
  auto outlines = Outlines::open(bytes, 0);
  EXPECT_TRUE(faces && outlines);
  return glyph_names((*faces)[0], *outlines);
}

std::string post_header(std::uint32_t version) {
  std::string post;
  be32(post, version);
  post.append(28, '\0');
  return post;
}

TEST(GlyphNames, FromVersionTwoStringsCutAndCheckedForUtf8) {
  std::string post = post_header(0x00020000);
  be16(post, 3);  // fewer than the four glyphs
  for (std::uint16_t index : {258, 259, 260}) be16(post, index);
  const std::string long_name(70, 'x');
  for (const std::string& name : {long_name, std::string("bad\xFF"), std::string()}) {
    post.push_back(static_cast<char>(name.size()));
    post += name;
  }
  EXPECT_EQ(names_with_post(post),
            (std::vector<std::string>{std::string(63, 'x'), "gid1", "gid2", "gid3"}));
}

TEST(GlyphNames, VersionOneAndMissingTables) {
  EXPECT_EQ(names_with_post(post_header(0x00010000)),
            (std::vector<std::string>{".notdef", ".null", "nonmarkingreturn", "space"}));
  std::string empty_two = post_header(0x00020000);
  be16(empty_two, 0);
  for (const std::string& post : {post_header(0x00030000), empty_two, std::string()}) {
    EXPECT_EQ(names_with_post(post), (std::vector<std::string>{"gid0", "gid1", "gid2", "gid3"}));
  }
}

}  // namespace
}  // namespace diff::content::font
