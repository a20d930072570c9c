/*
 * Checks glyph names end to end on fonts built in memory. The "post" cases swap one table of the
 * shared test font and ask for the names directly. The CFF case assembles a small "CFF " table
 * byte by byte, wraps it in a font without "post" data and reads the names back through the
 * members of the opened font.
 */
#include "diff/content/font/glyph_names.h"

#include <gtest/gtest.h>

#include "diff/content/font/font.h"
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

// The fixed 32-byte part of a "post" table: four bytes of version, then 28 zero bytes. A version
// 2.0 table continues with its glyph count at offset 32, which the tests append themselves.
std::string post_header(std::uint32_t version) {
  std::string post;
  be32(post, version);
  post.append(28, '\0');
  return post;
}

TEST(GlyphNames, FromVersionTwoStringsCutAndCheckedForUtf8) {
  std::string post = post_header(0x00020000);
  be16(post, 3);  // fewer than the four glyphs
  // Indices from 258 on select the table's own strings, so glyphs 0, 1 and 2 take the first,
  // second and third string below.
  for (std::uint16_t index : {258, 259, 260}) be16(post, index);
  const std::string long_name(70, 'x');
  for (const std::string& name : {long_name, std::string("bad\xFF"), std::string()}) {
    post.push_back(static_cast<char>(name.size()));
    post += name;
  }
  // The 70-byte name is cut to 63, the ill-formed and the empty one fall back to their ids, and
  // glyph 3 lies beyond the count of 3, so it has no index at all.
  EXPECT_EQ(names_with_post(post),
            (std::vector<std::string>{std::string(63, 'x'), "gid1", "gid2", "gid3"}));
}

TEST(GlyphNames, VersionOneAndMissingTables) {
  EXPECT_EQ(names_with_post(post_header(0x00010000)),
            (std::vector<std::string>{".notdef", ".null", "nonmarkingreturn", "space"}));
  // A version 2.0 table that names no glyphs is passed over like version 3.0 and an empty table.
  // The test font has no CFF charset to turn to, so all three give plain ids.
  std::string empty_two = post_header(0x00020000);
  be16(empty_two, 0);
  for (const std::string& post : {post_header(0x00030000), empty_two, std::string()}) {
    EXPECT_EQ(names_with_post(post), (std::vector<std::string>{"gid0", "gid1", "gid2", "gid3"}));
  }
}

// A CFF table of three glyphs: .notdef, "A" (a standard string) and
// "Alpha" (the table's own), the last two drawn as small squares.
std::string cff_table(int side) {
  // Builds a CFF INDEX: a two-byte count, the offset size, one offset more than there are items,
  // then the data. Offsets start at 1 and take one byte here, so the items may hold at most 254
  // bytes together. An empty INDEX is the count alone.
  auto index = [](const std::vector<std::string>& items) {
    std::string out;
    be16(out, static_cast<std::uint32_t>(items.size()));
    if (items.empty()) return out;
    out.push_back('\x01');
    std::uint32_t offset = 1;
    out.push_back(static_cast<char>(offset));
    for (const std::string& item : items) {
      offset += static_cast<std::uint32_t>(item.size());
      out.push_back(static_cast<char>(offset));
    }
    for (const std::string& item : items) out += item;
    return out;
  };
  auto number = [](std::uint32_t v) {  // five-byte integers keep the dict's size fixed
    std::string out("\x1D");
    be32(out, v);
    return out;
  };
  // One-byte operand of the CFF number encoding, good for -107 to 107: 10 is stored as 149.
  const auto b = [](int v) { return static_cast<char>(v + 139); };
  const std::string square{b(10), b(10), '\x15', b(side), b(0), '\x05', b(0), b(side), '\x05',
                           b(-side), b(0), '\x05', '\x0E'};
  const std::string header("\x01\x00\x04\x01", 4);
  const std::string names = index({"Tiny"});
  const std::string strings = index({"Alpha"});
  const std::string globals = index({});
  // Format 0 lists one string id per glyph from glyph 1 on, as glyph 0 is .notdef by definition.
  // The explicit length keeps the zero byte, which would otherwise end the literal.
  std::string charset("\x00", 1);
  be16(charset, 34);   // A
  be16(charset, 391);  // the first string of the table
  const std::string charstrings = index({"\x0E", square, square});
  const std::string priv{b(0), '\x14'};
  const std::size_t top_size = 4 * 5 + 3;  // four numbers, three operators
  const std::size_t top_index = 2 + 1 + 2 + top_size;
  // Offsets in the top dict count from the start of the table, so every part before the charset is
  // added up: 4 + 9 + 28 + 10 + 2 = 53. The charset takes 5 bytes, which puts the charstrings at
  // 58.
  const std::size_t charset_at = header.size() + names.size() + top_index + strings.size() +
                                 globals.size();
  const std::size_t charstrings_at = charset_at + charset.size();
  const std::size_t private_at = charstrings_at + charstrings.size();
  std::string top = number(static_cast<std::uint32_t>(charset_at)) + "\x0F" +
                    number(static_cast<std::uint32_t>(charstrings_at)) + "\x11" +
                    number(static_cast<std::uint32_t>(priv.size())) +
                    number(static_cast<std::uint32_t>(private_at)) + "\x12";
  return header + names + index({top}) + strings + globals + charset + charstrings + priv;
}

// Recasts the test font as an OpenType font with CFF outlines: the TrueType outline tables go,
// "maxp" shrinks to its six-byte form with three glyphs, and "post" is emptied so that the charset
// supplies the names.
std::string cff_font(int side) {
  testing::TestFont font;
  font.glyphs.resize(3);
  font.cmap = {{0x41, 1}};
  font.post.clear();
  testing::Tables tables;
  for (auto& [tag, data] : font.tables()) {
    if (tag == "glyf" || tag == "loca") continue;
    if (tag == "maxp") {
      data.clear();
      be32(data, 0x00005000);
      be16(data, 3);
    }
    tables.emplace_back(tag, data);
  }
  tables.insert(tables.begin(), {"CFF ", cff_table(side)});
  return testing::layout({tables}, false, 0x4F54544F);
}

TEST(GlyphNames, FromTheCharsetOfACffFont) {
  auto font = Font::create(cff_font(50), Format::Sfnt);
  ASSERT_TRUE(font) << font.error().message();
  EXPECT_EQ((*font)->info().format, "OTF");
  std::vector<std::string> names;
  for (const auto& m : (*font)->members()) names.push_back(m.name);
  EXPECT_EQ(names, (std::vector<std::string>{"names", "metrics", "U+0041 A", "glyph .notdef",
                                              "glyph Alpha"}));
  // Glyphs 1 and 2 share outline but not advance; a larger square changes
  // both.
  auto larger = Font::create(cff_font(60), Format::Sfnt);
  ASSERT_TRUE(larger);
  EXPECT_NE((*font)->members()[2].hash, (*font)->members()[4].hash);
  EXPECT_NE((*font)->members()[2].hash, (*larger)->members()[2].hash);
  // .notdef draws nothing, so the size of the square must not reach its hash.
  EXPECT_EQ((*font)->members()[3].hash, (*larger)->members()[3].hash);
}

}  // namespace
}  // namespace diff::content::font
