/*
 * Draws glyphs of the shared test font and probes single pixels for the glyph, the baseline and
 * the empty canvas around them. A failing font index is checked by its message.
 */
#include "diff/content/font/glyph_picture.h"

#include <gtest/gtest.h>

#include <array>

#include "diff/content/font/font_test_util.h"

namespace diff::content::font {
namespace {

// Four bytes per pixel, row by row; the casts keep values above 127 positive.
std::array<int, 4> pixel(const std::string& rgba, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * kGlyphSide + x) * 4;
  return {static_cast<unsigned char>(rgba[at]), static_cast<unsigned char>(rgba[at + 1]),
          static_cast<unsigned char>(rgba[at + 2]), static_cast<unsigned char>(rgba[at + 3])};
}

TEST(GlyphPicture, GlyphStandsOnTheBaselineAtItsOrigin) {
  // Glyph A: a triangle 500 units wide and 700 high, advance 600, at 64
  // pixels per 1000 units.
  auto rgba = draw_glyph(testing::TestFont{}.build(), 0, 1);
  ASSERT_TRUE(rgba) << rgba.error().message();
  ASSERT_EQ(rgba->size(), 96u * 96u * 4u);
  // 700 units are 44.8 pixels, so the glyph reaches from row 72 up to about row 27: row 60 can be
  // inside it, row 20 is above it. Row 72 itself is the first below the glyph and shows the bare
  // baseline.
  EXPECT_EQ(pixel(*rgba, 32, 60), (std::array<int, 4>{0, 0, 0, 255}));
  EXPECT_EQ(pixel(*rgba, 32, 20), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(pixel(*rgba, 5, 5), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(pixel(*rgba, 20, 72), (std::array<int, 4>{160, 160, 160, 255}));
  // The baseline ends at 16 + 38.4 pixels, its last pixel 0.4 covered.
  EXPECT_EQ(pixel(*rgba, 54, 72), (std::array<int, 4>{160, 160, 160, 102}));
  EXPECT_EQ(pixel(*rgba, 55, 72), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(pixel(*rgba, 15, 72), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST(GlyphPicture, GlyphWithoutOutlineLeavesOnlyTheBaseline) {
  auto rgba = draw_glyph(testing::TestFont{}.build(), 0, 3);
  // A glyph without an outline is a picture, not an error.
  ASSERT_TRUE(rgba);
  for (int y = 0; y < kGlyphSide; ++y) {
    for (int x = 0; x < kGlyphSide; ++x) {
      const bool baseline = y == 72 && x >= 16 && x < 32;  // advance 250: 16 pixels
      EXPECT_EQ(pixel(*rgba, x, y)[3], baseline ? 255 : 0) << x << "," << y;
    }
  }
}

TEST(GlyphPicture, FontIndexMustBeInTheFile) {
  EXPECT_EQ(draw_glyph(testing::TestFont{}.build(), 1, 1).error().message(),
            "a font of the collection");
}

}  // namespace
}  // namespace diff::content::font
