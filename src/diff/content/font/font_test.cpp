/*
 * Checks fonts as containers from creation to comparison, mostly on tiny fonts assembled in
 * memory. Small helpers create a font, list its member names, or reduce a failure or a comparison
 * to strings, so that most tests compare plain text. The cases cover member order, fingerprints,
 * labels, collections, wrapped formats, error messages and the member cap. The last test reads an
 * installed system font and is skipped when that font is absent.
 */
#include "diff/content/font/font.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <woff2/encode.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "diff/content/container/compare.h"
#include "diff/content/content_diff.h"
#include "diff/content/font/font_test_util.h"
#include "diff/content/font/cmap.h"
#include "diff/content/font/sfnt.h"

namespace diff::content::font {
namespace {

using testing::TestFont;

// Reports a failed creation with its message and returns null, so callers assert on the pointer
// before using it. The message is streamed only on failure, which keeps error() from being called
// on a font that was made.
std::unique_ptr<Font> made(const std::string& bytes, Format format = Format::Sfnt) {
  auto font = Font::create(bytes, format);
  EXPECT_TRUE(font) << font.error().message();
  return font ? std::move(*font) : nullptr;
}

std::vector<std::string> names_of(const Font& font) {
  std::vector<std::string> out;
  for (const auto& m : font.members()) out.push_back(m.name);
  return out;
}

// A font that is made yields "no error", so a test expecting a failure shows a readable mismatch
// instead of reading an absent error.
std::string error_of(const std::string& bytes, Format format) {
  auto font = Font::create(bytes, format);
  return font ? "no error" : font.error().message();
}

// The changed rows of comparing `before` with `after`, as "status key".
std::vector<std::string> changes(const Font& before, const Font& after) {
  const auto diff = container::compare(Family::Fonts, &before, &after, 0);
  std::vector<std::string> out;
  for (const auto& m : diff.members) {
    out.push_back(fmt::format("{} {}", container::status_name(m.status), m.key));
  }
  return out;
}

std::string changed(std::string_view key) { return fmt::format("changed {}", key); }

// The default font gives 2 listings, 3 mapped code points and glyph 0, which no code point
// reaches, so 6 members. The style is stored as " Regular " with spaces, and the listing is
// expected without them.
TEST(Font, ListsNamesMetricsMappedThenUnmappedGlyphs) {
  auto font = made(TestFont{}.build());
  ASSERT_TRUE(font);
  EXPECT_EQ(names_of(*font), (std::vector<std::string>{"names", "metrics", "U+0020", "U+0041 A",
                                                        "U+0042 B", "glyph .notdef"}));
  EXPECT_EQ(font->info().format, "TTF");
  EXPECT_EQ(font->info().members, 6u);
  EXPECT_EQ(std::get<container::TextContent>(*font->open(0)).text,
            "family: Tiny\nstyle: Regular\n");
  EXPECT_EQ(std::get<container::TextContent>(*font->open(1)).text,
            "units per em: 1000\nglyphs: 4\nascent: 800\ndescent: -200\nline gap: 90\n"
            "cap height: 690\nx height: 480\nitalic angle: -12.5\n");
}

// Setting 0x80 in the selection flags switches ascent, descent and line gap from the hhea values
// 800, -200 and 90 to the OS/2 values 750, -250 and 100. The second font has no OS/2 table at all,
// so its cap height and x height are listed as dashes.
TEST(Font, MetricsFollowTheTypographicFlagAndTheVersionOfOs2) {
  TestFont typographic;
  typographic.fs_selection = 0x80;
  auto font = made(typographic.build());
  ASSERT_TRUE(font);
  EXPECT_EQ(std::get<container::TextContent>(*font->open(1)).text,
            "units per em: 1000\nglyphs: 4\nascent: 750\ndescent: -250\nline gap: 100\n"
            "cap height: 690\nx height: 480\nitalic angle: -12.5\n");
  TestFont bare;
  bare.os2 = false;
  font = made(bare.build());
  ASSERT_TRUE(font);
  EXPECT_NE(std::get<container::TextContent>(*font->open(1)).text.find(
                "cap height: -\nx height: -\n"),
            std::string::npos);
}

// Each variant alters one thing: the apex of A moves from x 250 to 260, the advance of B goes from
// 550 to 551, or the family is renamed. Exactly one changed row must follow, so even a single unit
// of advance has to reach the hash.
TEST(Font, ChangedOutlineAdvanceAndFamilyTouchOnlyTheirMembers) {
  const TestFont base;
  auto before = made(base.build());
  TestFont outline = base;
  outline.glyphs[1].contours[0][1] = {260, 700};
  TestFont advance = base;
  advance.glyphs[2].advance = 551;
  TestFont renamed = base;
  renamed.family = u"Tinier";
  struct Case {
    const TestFont* after;
    std::string member;
  };
  for (const Case& c : {Case{&outline, "U+0041 A"}, Case{&advance, "U+0042 B"},
                        Case{&renamed, "names"}}) {
    auto after = made(c.after->build());
    ASSERT_TRUE(before && after);
    EXPECT_EQ(changes(*before, *after), std::vector<std::string>{changed(c.member)});
  }
}

// Goes past the hashes to the pictures. For B only the advance differs, 900 instead of 550, yet
// pixels must change, so the drawing has to depend on the advance as well as on the outline.
TEST(Font, AChangedGlyphComparesAsItsPicture) {
  const TestFont base;
  auto before = made(base.build());
  TestFont outline = base;
  outline.glyphs[1].contours[0][1] = {260, 700};
  TestFont advance = base;
  advance.glyphs[2].advance = 900;
  struct Case {
    const TestFont* after;
    std::string_view member;
  };
  for (const Case& c : {Case{&outline, "U+0041 A"}, Case{&advance, "U+0042 B"}}) {
    auto after = made(c.after->build());
    ASSERT_TRUE(before && after);
    const auto diff = container::compare(Family::Fonts, before.get(), after.get(), 0);
    ASSERT_EQ(diff.members.size(), 1u) << c.member;
    EXPECT_EQ(diff.members[0].key, c.member);
    // The pictures are compared only if both glyphs could be opened, so a missing detail has to
    // stop the test before it is dereferenced.
    ASSERT_TRUE(diff.members[0].detail) << c.member << " opens";
    const auto& pictures = std::get<picture::PictureDiff>(*diff.members[0].detail);
    EXPECT_EQ(pictures.after, (picture::PictureInfo{"GLYPH", 96, 96, "RGBA8", 0, 1, 0}));
    EXPECT_GT(std::get<picture::Pixels>(pictures.comparison).changed_pixels, 0u) << c.member;
  }
}

// Glyph 1 is reached from 0x41 and 0x61 and is listed under both with the same hash. The entry for
// 0x62 points at glyph 0 and so gets no row of its own; glyphs 0, 2 and 3 follow as unmapped ones.
TEST(Font, GlyphReachedTwiceIsListedPerCodePointWithOneHash) {
  TestFont font;
  font.cmap = {{0x41, 1}, {0x61, 1}, {0x62, 0}};
  auto made_font = made(font.build());
  ASSERT_TRUE(made_font);
  EXPECT_EQ(names_of(*made_font),
            (std::vector<std::string>{"names", "metrics", "U+0041 A", "U+0061 a", "glyph .notdef",
                                      "glyph B", "glyph space"}));
  EXPECT_EQ(made_font->members()[2].hash, made_font->members()[3].hash);
}

TEST(Font, GlyphNamesFallBackToTheGlyphId) {
  TestFont font;
  // With no pairs left, the map holds only its closing segment, which leads to glyph 0, so all
  // four glyphs come out as unmapped.
  font.cmap.clear();
  font.post.clear();  // version 3: no names
  auto without = made(font.build());
  ASSERT_TRUE(without);
  EXPECT_EQ(names_of(*without), (std::vector<std::string>{"names", "metrics", "glyph gid0",
                                                           "glyph gid1", "glyph gid2",
                                                           "glyph gid3"}));
}

TEST(Font, CodePointLabels) {
  struct Case {
    char32_t c;
    std::string label;
  };
  // Here 0xA0 is white space but no control character, 0x85 is a control character, 0xD800 is a
  // surrogate and 0x110000 is the first value past the last code point. Only printable characters
  // are shown after their number.
  for (const Case& c : {Case{0x41, "U+0041 A"}, Case{0x20, "U+0020"}, Case{0xA0, "U+00A0"},
                        Case{0x7, "U+0007"}, Case{0x85, "U+0085"}, Case{0xD800, "U+D800"},
                        Case{0x1F600, "U+1F600 \xF0\x9F\x98\x80"}, Case{0x110000, "U+110000"}}) {
    EXPECT_EQ(code_point_label(c.c), c.label);
  }
}

// Two fonts of 6 members make 12, so the second begins at index 6 and its "U+0041 A" stands at 6 +
// 3 = 9. Labels count fonts from 1 while the glyph source counts from 0. Equal outlines hash alike
// in both fonts.
TEST(Font, CollectionsNumberTheirFonts) {
  const auto tables = TestFont{}.tables();
  auto two = made(testing::layout({tables, tables}, true));
  ASSERT_TRUE(two);
  EXPECT_EQ(two->info().format, "TTC");
  EXPECT_EQ(two->members().size(), 12u);
  EXPECT_EQ(two->members()[0].name, "#1 names");
  EXPECT_EQ(two->members()[6].name, "#2 names");
  EXPECT_EQ(two->members()[9].name, "#2 U+0041 A");
  EXPECT_EQ(two->members()[3].hash, two->members()[9].hash);
  EXPECT_EQ(std::get<Font::Glyph>(two->source(9)).font, 1u);

  auto one = made(testing::layout({tables}, true));
  ASSERT_TRUE(one);
  EXPECT_EQ(one->members()[0].name, "names");
}

TEST(Font, CollectionHeadersThatDoNotHold) {
  std::string header = "ttcf";
  testing::be32(header, 0x00010000);
  testing::be32(header, 300);
  // Room for all 300 offsets is provided, so it is the count itself that must be refused.
  std::string fits = header + std::string(300 * 4, '\0');
  EXPECT_EQ(error_of(fits, Format::Sfnt), "a collection of 300 fonts");
  // The same count with no offsets behind it is no error: the font is made and has no members.
  auto past = made(header);
  ASSERT_TRUE(past);
  EXPECT_EQ(past->info().format, "TTC");
  EXPECT_TRUE(past->members().empty());
  // The directory announces 5 tables but ends after its 12-byte header. The explicit length 6 is
  // needed because the literal contains zero bytes.
  EXPECT_EQ(error_of(std::string("\0\1\0\0\0\5", 6) + std::string(6, '\0'), Format::Sfnt),
            "reading the font: a table directory past the end");
  EXPECT_EQ(error_of("wxyz", Format::Sfnt), "reading the font: an unknown font tag");
}

// The encoder takes the capacity of the buffer in `size` and leaves the written length there, so
// the string is trimmed afterwards. A failure gives an empty string, which callers must check for.
std::string to_woff2(const std::string& sfnt) {
  const auto* in = reinterpret_cast<const std::uint8_t*>(sfnt.data());
  std::string out(woff2::MaxWOFF2CompressedSize(in, sfnt.size()), '\0');
  std::size_t size = out.size();
  if (!woff2::ConvertTTFToWOFF2(in, sfnt.size(), reinterpret_cast<std::uint8_t*>(out.data()),
                                &size)) {
    return {};
  }
  out.resize(size);
  return out;
}

// WOFF2 may store glyph tables in a transformed form, so equal members show that the fingerprints
// follow outlines and advances and not the table bytes.
TEST(Font, Woff2CollectionsKeepTheirFonts) {
  TestFont second;
  second.family = u"Second";
  const std::string ttc = testing::layout({TestFont{}.tables(), second.tables()}, true);
  auto plain = made(ttc);
  const std::string woff2 = to_woff2(ttc);
  ASSERT_FALSE(woff2.empty());
  auto wrapped = made(woff2, Format::Woff2);
  ASSERT_TRUE(plain && wrapped);
  EXPECT_EQ(wrapped->members()[6].name, "#2 names");
  EXPECT_TRUE(std::ranges::equal(wrapped->members(), plain->members()));
}

// Each wrapper must be recognised by its bytes, keep its own name and wrapped size, and otherwise
// list the same members as the plain font. The two EOT cases differ in the flag that makes the
// builder XOR the font data.
TEST(Font, WrappedFormatsGiveTheSameMembers) {
  const TestFont base;
  const std::string ttf = base.build();
  auto plain = made(ttf);
  ASSERT_TRUE(plain);
  const std::string woff2 = to_woff2(ttf);
  ASSERT_FALSE(woff2.empty());
  struct Case {
    std::string bytes;
    Format format;
    std::string name;
  };
  for (const Case& c : {Case{testing::woff(base.tables()), Format::Woff, "WOFF"},
                        Case{woff2, Format::Woff2, "WOFF2"},
                        Case{testing::eot(ttf, 0), Format::Eot, "EOT"},
                        Case{testing::eot(ttf, 0x10000000), Format::Eot, "EOT"}}) {
    EXPECT_EQ(sniff(c.bytes), c.format) << c.name;
    auto font = made(c.bytes, c.format);
    ASSERT_TRUE(font) << c.name;
    EXPECT_EQ(font->info().format, c.name);
    EXPECT_EQ(font->info().bytes, c.bytes.size());
    EXPECT_TRUE(std::ranges::equal(font->members(), plain->members())) << c.name;
  }
}

// Each input breaks one step of unwrapping, and the exact message shows which check caught it. A
// WOFF of 13 bytes is refused as short, while one of 14 gets as far as the decoder and fails
// there.
TEST(Font, WrapperErrors) {
  std::string woff14 = "wOFF";
  woff14.append(10, '\0');
  std::string huge = "wOFF";
  huge.append(8, '\0');
  testing::be16(huge, 1);
  // The 14 bytes so far and these 42 reach offset 56, the unpacked length in the first table
  // record (44 + 12). Rounded up to 2147483648, plus 28 for the SFNT directory, it gives the
  // 2147483676 of the message; 6400 is 100 times this 64-byte file.
  huge.append(30 + 12, '\0');
  testing::be32(huge, 0x7FFFFFFF);
  huge.append(4, '\0');
  const std::string ttf = TestFont{}.build();
  std::string mtx = testing::eot(ttf, 0x4);
  mtx[0] = mtx[4] = 0;  // the compression is refused before any size
  std::string larger = testing::eot(ttf, 0);
  // Bytes 4 to 7 hold the font data size, low byte first, so it becomes 0x7F7F7F, far more than
  // the file holds.
  larger[4] = larger[5] = larger[6] = '\x7F';
  std::string past = testing::eot(ttf, 0);
  // The size in the header still counts the byte removed here, so the font data ends one past the
  // file.
  past.resize(past.size() - 1);
  struct Case {
    std::string bytes;
    Format format;
    std::string error;
  };
  for (const Case& c : {
           Case{"wOFF" + std::string(9, '\0'), Format::Woff, "a short WOFF"},
           Case{woff14, Format::Woff, "reading the WOFF: HeaderTooShort"},
           Case{huge, Format::Woff, "a WOFF that unwraps to 2147483676 bytes, past 6400"},
           Case{"wOF2" + std::string(60, '\0'), Format::Woff2, "reading the WOFF2: InvalidFont"},
           Case{std::string(15, '\0'), Format::Eot, "a short EOT header"},
           Case{mtx, Format::Eot, "an EOT compressed with MicroType Express"},
           Case{larger, Format::Eot, "an EOT larger than itself"},
           Case{past, Format::Eot, "an EOT's font data past its end"},
           Case{ttf, Format::Pdf, "PDF is not a font"},
       }) {
    EXPECT_EQ(error_of(c.bytes, c.format), c.error);
  }
}

// Code points 0 to 1999997 are 1999998 entries, and the two listings bring them to exactly
// 2000000, which still fits. The first unmapped glyph then passes the cap, so both passes over the
// glyphs must count towards it.
TEST(Font, MemberCapCountsTheWholeGlyphList) {
  // A format 13 map giving every code point from 0 up the same glyph.
  std::string cmap;
  testing::be16(cmap, 0);
  testing::be16(cmap, 1);
  testing::be16(cmap, 3);
  testing::be16(cmap, 10);
  testing::be32(cmap, 12);
  testing::be16(cmap, 13);
  testing::be16(cmap, 0);
  testing::be32(cmap, 28);
  testing::be32(cmap, 0);
  testing::be32(cmap, 1);
  testing::be32(cmap, 0);
  testing::be32(cmap, 1999997);  // with names and metrics: one past the cap
  testing::be32(cmap, 1);
  auto tables = TestFont{}.tables();
  for (auto& [tag, data] : tables) {
    if (tag == "cmap") data = cmap;
  }
  EXPECT_EQ(error_of(testing::layout({tables}, false), Format::Sfnt),
            "a font of more than 2000000 members");
}

// Gives nullopt when the file cannot be opened, which lets the test skip on machines without the
// font.
std::optional<std::string> system_font(const char* name) {
  const std::filesystem::path path = std::filesystem::path("/usr/share/fonts/truetype/dejavu") / name;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(Font, SystemFontWithOneAdvanceChanged) {
  auto bytes = system_font("DejaVuSans.ttf");
  if (!bytes) GTEST_SKIP() << "DejaVuSans.ttf is not installed";
  auto before = made(*bytes);
  ASSERT_TRUE(before);
  EXPECT_EQ(before->members()[0].name, "names");
  auto names = std::get<container::TextContent>(*before->open(0)).text;
  EXPECT_TRUE(names.starts_with("family: DejaVu Sans\nstyle: Book\n")) << names;
  EXPECT_GT(before->members().size(), 5000u);

  // The advance of the glyph the letter A maps to, in the hmtx table.
  auto faces = fonts(*bytes);
  // The faces are read from `bytes` and not from the created font, because the table's address is
  // turned into an offset in that same string below.
  ASSERT_TRUE(faces);
  std::uint32_t a = 0;
  for (std::size_t i = 0; i < before->members().size(); ++i) {
    if (before->members()[i].name == "U+0041 A") a = std::get<Font::Glyph>(before->source(i)).id;
  }
  ASSERT_NE(a, 0u);
  const Bytes hmtx = (*faces)[0].table("hmtx");
  // The pointer difference is the table's offset in the file. Each full metric record takes 4
  // bytes, the advance and then the side bearing, so glyph `a` starts 4 * a further on.
  const std::size_t at = hmtx.view().data() - bytes->data() + 4 * a;
  std::string after = *bytes;
  // The advance is big-endian, so flipping the lowest bit of its second byte changes it by a
  // single unit.
  after[at + 1] = static_cast<char>(after[at + 1] ^ 1);
  auto changed_font = made(after);
  ASSERT_TRUE(changed_font);
  auto rows = changes(*before, *changed_font);
  EXPECT_FALSE(rows.empty());
  // No row may be added or removed, since an advance affects neither the names nor the number of
  // members.
  for (const std::string& row : rows) EXPECT_TRUE(row.starts_with("changed ")) << row;
  EXPECT_NE(std::ranges::find(rows, changed("U+0041 A")), rows.end());
  // Every changed row is a code point of that one glyph.
  for (std::size_t i = 0; i < changed_font->members().size(); ++i) {
    const auto& m = changed_font->members()[i];
    if (std::ranges::find(rows, changed(m.name)) == rows.end()) continue;
    EXPECT_EQ(std::get<Font::Glyph>(changed_font->source(i)).id, a) << m.name;
  }
}

}  // namespace
}  // namespace diff::content::font
