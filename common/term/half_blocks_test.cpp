/*
 * Draws small pictures into small buffers and compares single cells. The shared 4x4 picture
 * encodes its coordinates in its colours, so a wrong offset or swapped half shows up as a wrong
 * colour. Untouched cells are compared with a default Cell.
 */
#include "common/term/half_blocks.h"

#include <vector>

#include <gtest/gtest.h>

namespace term::graphics {
namespace {

Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return Color::rgb(r, g, b); }

// A 4x4 picture whose every pixel differs: red = 10 * column, green = 10 * row.
std::vector<std::uint8_t> four_by_four(std::uint8_t alpha = 255) {
  std::vector<std::uint8_t> pixels;
  for (std::uint8_t y = 0; y < 4; ++y) {
    for (std::uint8_t x = 0; x < 4; ++x) pixels.insert(pixels.end(), {static_cast<std::uint8_t>(10 * x), static_cast<std::uint8_t>(10 * y), 7, alpha});
  }
  return pixels;
}

TEST(HalfBlocks, TwoPixelsPerCell) {
  const auto pixels = four_by_four();
  Buffer buffer(Rect{0, 0, 6, 3});
  // The area starts at column 1 and is larger than the picture, which covers columns 1 to 4 of
  // rows 0 and 1; that leaves column 0, column 5 and row 2 to check for stray writes.
  draw_half_blocks({4, 4, pixels}, Rect{1, 0, 5, 3}, buffer);
  for (std::uint8_t row = 0; row < 2; ++row) {
    for (std::uint8_t column = 0; column < 4; ++column) {
      const Cell& cell = buffer.at(1 + column, row);
      EXPECT_EQ(cell.symbol, "\u2580");
      // Cell row 1 shows pixel rows 2 and 3, whose greens are 20 and 30.
      EXPECT_EQ(cell.fg, rgb(10 * column, 20 * row, 7)) << int(column) << "," << int(row);
      EXPECT_EQ(cell.bg, rgb(10 * column, 20 * row + 10, 7)) << int(column) << "," << int(row);
    }
  }
  // Cells past the picture keep what they held.
  EXPECT_EQ(buffer.at(0, 0), Cell{});
  EXPECT_EQ(buffer.at(5, 0), Cell{});
  EXPECT_EQ(buffer.at(1, 2), Cell{});
}

TEST(HalfBlocks, ClipsToTheAreaAndTheBuffer) {
  const auto pixels = four_by_four();
  Buffer buffer(Rect{0, 0, 3, 3});
  // The 9x9 area is cut by the 3x3 buffer to two cells, (1, 2) and (2, 2). They must still show
  // the picture's top-left corner, so the second one's background is pixel column 1, row 1.
  draw_half_blocks({4, 4, pixels}, Rect{1, 2, 9, 9}, buffer);
  EXPECT_EQ(buffer.at(1, 2).fg, rgb(0, 0, 7));
  EXPECT_EQ(buffer.at(2, 2).bg, rgb(10, 10, 7));
  EXPECT_EQ(buffer.at(1, 1), Cell{});
}

TEST(HalfBlocks, OddHeightAndTransparency) {
  // 1 wide, 3 tall: opaque, transparent, half transparent.
  const std::vector<std::uint8_t> pixels = {200, 100, 0, 255, 9, 9, 9, 0, 255, 255, 255, 128};
  struct Case {
    const char* name;
    std::optional<std::array<std::uint8_t, 4>> background;
    Color first_bg, last_fg, last_bg;
  };
  // Alpha 128 is just enough to count as opaque without a background, and is blended with one. The
  // last background belongs to a fourth pixel row that does not exist, so it takes the backdrop or
  // the reset colour.
  const Case cases[] = {
      {"no background", std::nullopt, Color::reset(), rgb(255, 255, 255), Color::reset()},
      {"over black", std::array<std::uint8_t, 4>{0, 0, 0, 255}, rgb(0, 0, 0), rgb(128, 128, 128), rgb(0, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Buffer buffer(Rect{0, 0, 1, 2});
    draw_half_blocks({1, 3, pixels}, buffer.area(), buffer, c.background);
    EXPECT_EQ(buffer.at(0, 0).fg, rgb(200, 100, 0));
    EXPECT_EQ(buffer.at(0, 0).bg, c.first_bg);
    EXPECT_EQ(buffer.at(0, 1).fg, c.last_fg);
    EXPECT_EQ(buffer.at(0, 1).bg, c.last_bg);
  }
}

TEST(HalfBlocks, ShortPixelDataDrawsNothing) {
  // Three rows of data for a picture that claims four: 48 / 4 / 4 = 3.
  const std::vector<std::uint8_t> pixels(4 * 4 * 3, 255);
  Buffer buffer(Rect{0, 0, 4, 2});
  draw_half_blocks({4, 4, pixels}, buffer.area(), buffer);
  EXPECT_EQ(buffer.at(0, 0), Cell{});
}

}  // namespace
}  // namespace term::graphics
