/*
 * Checks cursor themes from the manifest text up to a full comparison of two archives. The early
 * tests cover parsing and member access, the middle ones the drawn size of SVG members and what a
 * drawing may load, and the last one runs the general diff. The archives are built in memory, and
 * members are opened by their position in the list given to zip_of.
 */
#include "diff/content/cursor/hyprcursor.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>

#include "diff/content/content_diff.h"
#include "testing/archive_fixtures.h"
#include "testing/picture_fixtures.h"

namespace diff::content::cursor {
namespace {

namespace fixtures = test_support::fixtures;

TEST(CursorManifest, DefineSizeLines) {
  // Covers a carriage return, indentation, a plus sign, a third field, and lines skipped for a
  // missing, malformed or overflowing size, a missing comma or a leading "#". left_48.svg appears
  // twice, and the later 16 replaces 48.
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
  // The map keeps 5000 and 0 as written; the cap and the default apply only when nominal_size is
  // asked.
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
  // The count of 4 includes both manifests, which stay ordinary members.
  EXPECT_EQ((*c)->info(), (container::ContainerInfo{"HYPRCURSOR", bytes.size(), 4}));
  // meta.hl wins over meta.toml.
  EXPECT_EQ((*c)->sizes(), (std::map<std::string, std::uint32_t>{{"a.SVG", 32}}));
  EXPECT_EQ(std::get<container::BytesContent>(*(*c)->open(2)).bytes, "png bytes");
  EXPECT_TRUE((*c)->open(1));

  auto toml_only = Hyprcursor::read(fixtures::zip_of({{"meta.toml", "define_size = 8, x.svg"}}));
  ASSERT_TRUE(toml_only);
  EXPECT_EQ((*toml_only)->sizes(), (std::map<std::string, std::uint32_t>{{"x.svg", 8}}));
  // A failure to open the archive comes back as an error from read.
  EXPECT_FALSE(Hyprcursor::read("PK\x03\x04 broken"));
}

// A square of `side` user units filled with `colour`.
std::string square(int side, std::string_view colour) {
  return fmt::format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{0}\">"
      "<rect width=\"{0}\" height=\"{0}\" fill=\"{1}\"/></svg>",
      side, colour);
}

// A 2 x 1 opaque PNG.
std::string png(std::uint8_t red) {
  // The second pixel is opaque black whatever the argument, so two of these images differ in
  // exactly one pixel.
  picture::Rgba rgba{2, 1, {red, 0, 0, 255, 0, 0, 0, 255}};
  return test_support::pictures::png(rgba);
}

// The longest side gets the nominal size and the other follows in proportion: 10 x 20 at 48 is
// scaled by 2.4 to 24 x 48. The squares show the default of 64, the cap of 1024 and an upper-case
// suffix.
TEST(Hyprcursor, SvgImagesAreDrawnAtTheirDeclaredSize) {
  const std::string tall =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"20\"><rect width=\"10\" "
      "height=\"20\"/></svg>";
  const std::string bytes = fixtures::zip_of({{"meta.hl",
                                               "define_size = 48, tall.svg\n"
                                               "define_size = 5000, huge.svg\n"
                                               "define_size = 16, upper.SVG\n"},
                                              {"tall.svg", tall},
                                              {"unlisted.svg", square(8, "red")},
                                              {"huge.svg", square(8, "red")},
                                              {"upper.SVG", square(8, "red")}});
  auto c = Hyprcursor::read(bytes);
  ASSERT_TRUE(c) << c.error().message();
  struct Case {
    std::size_t member;
    std::uint32_t width;
    std::uint32_t height;
  };
  // Member 0 is the manifest, so the images start at 1.
  for (const Case& want : {Case{1, 24, 48}, Case{2, 64, 64}, Case{3, 1024, 1024}, Case{4, 16, 16}}) {
    auto opened = (*c)->open(want.member);
    ASSERT_TRUE(opened) << opened.error().message();
    const auto& info = std::get<container::PictureContent>(*opened).decoded.info;
    const std::string& name = (*c)->members()[want.member].name;
    EXPECT_EQ(info.format, "SVG") << name;
    EXPECT_EQ(std::pair(info.width, info.height), std::pair(want.width, want.height)) << name;
    // The byte count is the length of the SVG source, not of the drawn pixels.
    EXPECT_EQ(info.bytes, name == "tall.svg" ? tall.size() : square(8, "red").size()) << name;
  }
  // Reading succeeds because members are not parsed until they are opened.
  auto broken = Hyprcursor::read(fixtures::zip_of({{"a.svg", "<svg"}}));
  ASSERT_TRUE(broken);
  EXPECT_FALSE((*broken)->open(0)) << "an SVG that does not parse does not open";
}

TEST(Hyprcursor, AnImageThatPointsOutsideTheArchiveDrawsNothingFromThere) {
  // A file beside the test that the drawing names; it must not be read.
  const std::string outside = testing::TempDir() + "/cursor_outside.png";
  {
    // The file really exists and holds a red pixel, so loading it would show in the result. The
    // inner scope closes the stream, which puts the bytes on disk before the drawing is opened.
    std::ofstream file(outside, std::ios::binary);
    file << png(255);
  }
  // Names the file twice, by absolute file URL and by bare name, to cover both ways of reaching
  // it.
  const std::string svg = fmt::format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
      "width=\"2\" height=\"1\"><image width=\"2\" height=\"1\" xlink:href=\"file://{}\"/>"
      "<image width=\"2\" height=\"1\" xlink:href=\"cursor_outside.png\"/></svg>",
      outside);
  auto c = Hyprcursor::read(fixtures::zip_of({{"meta.hl", "define_size = 2, a.svg\n"}, {"a.svg", svg}}));
  ASSERT_TRUE(c);
  auto opened = (*c)->open(1);
  ASSERT_TRUE(opened) << opened.error().message();
  const picture::Frames& frames = std::get<container::PictureContent>(*opened).decoded.frames;
  // Two pixels of four zero bytes each: the drawing opens but stays fully transparent.
  EXPECT_EQ(frames.pixels(0)->pixels, std::vector<std::uint8_t>(8, 0));
}

TEST(Hyprcursor, TwoThemesCompareAsCursorsMemberByMember) {
  // The manifest and c.svg are the same on both sides, which makes the two unchanged members.
  // a.svg changes colour and b.png changes one pixel.
  const std::string before = fixtures::zip_of({{"meta.hl", "define_size = 32, a.svg\n"},
                                               {"a.svg", square(8, "red")},
                                               {"b.png", png(0)},
                                               {"c.svg", square(8, "red")}});
  const std::string after = fixtures::zip_of({{"meta.hl", "define_size = 32, a.svg\n"},
                                              {"a.svg", square(8, "blue")},
                                              {"b.png", png(255)},
                                              {"c.svg", square(8, "red")}});
  auto compared = diff(before, after);
  // Tests the result first and then the value inside it, since either can be empty.
  ASSERT_TRUE(compared && *compared);
  const auto& c = std::get<container::ContainerDiff>((*compared)->value);
  EXPECT_EQ(c.family, Family::Cursors);
  EXPECT_EQ(c.unchanged, 2u);
  ASSERT_EQ(c.members.size(), 2u);
  for (const auto& member : c.members) {
    ASSERT_TRUE(member.detail) << member.key;
    const auto& pictures = std::get<picture::PictureDiff>(*member.detail);
    const auto& pixels = std::get<picture::Pixels>(pictures.comparison);
    if (member.key == "a.svg") {
      EXPECT_EQ(pictures.after->format, "SVG");
      // The 8-unit square is drawn at the declared 32, a scale of 4, and its new colour changes
      // every pixel.
      EXPECT_EQ(pixels.total_pixels, 32u * 32u) << "drawn at its declared size";
      EXPECT_EQ(pixels.changed_pixels, 32u * 32u);
    } else {
      EXPECT_EQ(member.key, "b.png");
      EXPECT_EQ(pictures.after->format, "PNG") << "a PNG member is a nested picture";
      EXPECT_EQ(pixels.changed_pixels, 1u);
    }
  }
}

}  // namespace
}  // namespace diff::content::cursor
