#include "common/term/graphics_picture.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "common/term/string_writer_test_util.h"
#include "common/term/terminal.h"

namespace term::graphics {
namespace {

// red = 10 * column, green = 10 * row.
std::vector<std::uint8_t> gradient(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> pixels;
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x)
      pixels.insert(pixels.end(), {static_cast<std::uint8_t>(10 * x), static_cast<std::uint8_t>(10 * y), 7, 255});
  return pixels;
}

Picker half_blocks() { return Picker{}; }

TEST(Picture, HalfBlocksOfAFourByFour) {
  Picture picture(4, 4, gradient(4, 4), half_blocks());
  Buffer buffer(Rect{0, 0, 8, 4});
  // 8 x 4 cells hold 8 x 8 half-block pixels: the 4 x 4 stays 4 x 4 only
  // when the area is 4 cells wide, so give it exactly that.
  picture.draw(buffer, Rect{2, 1, 4, 3});
  EXPECT_EQ(picture.fitted_area(Rect{2, 1, 4, 3}), (Rect{2, 1, 4, 2}));
  for (std::uint16_t row = 0; row < 2; ++row) {
    for (std::uint16_t column = 0; column < 4; ++column) {
      const Cell& cell = buffer.at(2 + column, 1 + row);
      EXPECT_EQ(cell.symbol, "\u2580");
      EXPECT_EQ(cell.fg, Color::rgb(10 * column, 20 * row, 7)) << column << "," << row;
      EXPECT_EQ(cell.bg, Color::rgb(10 * column, 20 * row + 10, 7)) << column << "," << row;
      EXPECT_FALSE(cell.skip);
    }
  }
  EXPECT_EQ(buffer.at(1, 1), Cell{});
  EXPECT_EQ(buffer.at(6, 1), Cell{});
  EXPECT_EQ(buffer.at(2, 3), Cell{});
  EXPECT_TRUE(buffer.placements().empty());
}

TEST(Picture, HalfBlocksRefitOnResize) {
  Picture picture(4, 4, gradient(4, 4), half_blocks());
  Buffer big(Rect{0, 0, 8, 4});
  picture.draw(big, big.area());
  // 8 x 8 pixels, each source pixel twice each way.
  EXPECT_EQ(big.at(7, 3).fg, Color::rgb(30, 30, 7));
  EXPECT_EQ(big.at(0, 0).bg, Color::rgb(0, 0, 7));
  Buffer small(Rect{0, 0, 2, 1});
  picture.draw(small, small.area());
  // 2 x 2 pixels, each the average of four.
  EXPECT_EQ(small.at(0, 0).fg, Color::rgb(5, 5, 7));
  EXPECT_EQ(small.at(1, 0).bg, Color::rgb(25, 25, 7));
}

TEST(Picture, ShortOrEmptyDrawsNothing) {
  Picture short_data(4, 4, std::vector<std::uint8_t>(60, 255), half_blocks());
  Picture empty(0, 0, {}, half_blocks());
  Buffer buffer(Rect{0, 0, 4, 2});
  short_data.draw(buffer, buffer.area());
  empty.draw(buffer, buffer.area());
  EXPECT_EQ(buffer.rows(), (std::vector<std::string>{"    ", "    "}));
  EXPECT_TRUE(short_data.fitted_area(buffer.area()).empty());
}

TEST(Picture, PixelCellsFollowTheCellSize) {
  Picker picker;
  picker.protocol = Protocol::Kitty;
  picker.cell = {10, 20};
  Picture picture(100, 100, gradient(100, 100), picker);
  // 20 x 10 cells are 200 x 200 pixels: 100 x 100 fills it, 20 x 10 cells.
  EXPECT_EQ(picture.fitted_area(Rect{3, 4, 20, 10}), (Rect{3, 4, 20, 10}));
  // 30 x 10 cells: height limits, 200 x 200 pixels is 20 columns.
  EXPECT_EQ(picture.fitted_area(Rect{0, 0, 30, 10}), (Rect{0, 0, 20, 10}));
  // 15 pixels of height is still one cell row.
  Picture wide(200, 15, gradient(200, 15), picker);
  EXPECT_EQ(wide.fitted_area(Rect{0, 0, 20, 10}), (Rect{0, 0, 20, 1}));
}

}  // namespace
}  // namespace term::graphics

namespace term::graphics {
namespace {

using term::testing::StringWriter;

Picker pixels(Protocol protocol) {
  Picker picker;
  picker.protocol = protocol;
  picker.cell = {10, 20};
  return picker;
}

std::size_t count(std::string_view haystack, std::string_view needle) {
  std::size_t n = 0;
  for (auto at = haystack.find(needle); at != std::string_view::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

TEST(Picture, PixelsGoOutAfterTheCellsAtTheAreasCorner) {
  StringWriter out;
  Terminal terminal(out, Size{12, 6});
  auto picture = std::make_unique<Picture>(20, 40, gradient(20, 40), pixels(Protocol::Kitty));
  Rect area{1, 1, 4, 3};
  const auto frame = [&]() {
    EXPECT_TRUE(terminal.draw(Size{12, 6}, [&](Frame& f) {
      f.buffer().set_string(0, 0, "title", {});
      // Text under the picture must never reach the screen.
      f.buffer().set_string(1, 1, "hidden", {});
      if (picture) picture->draw(f.buffer(), area);
    }));
    return out.take();
  };
  // 4 x 3 cells are 40 x 60 pixels; 20 x 40 fits as 30 x 60, 3 x 3 cells.
  const std::string first = frame();
  EXPECT_EQ(first.find("hid"), std::string::npos);
  EXPECT_NE(first.find("\x1b[2;5Hden"), std::string::npos) << "the cells right of the picture are written";
  const auto corner = first.find("\x1b[2;2H\x1b_Ga=T,f=32,s=30,v=60,");
  ASSERT_NE(corner, std::string::npos);
  EXPECT_GT(corner, first.find("title"));
  EXPECT_EQ(count(first, "\x1b_Ga=T"), 1u);

  // The same place and size: nothing sent again.
  EXPECT_EQ(frame().find("\x1b_G"), std::string::npos);

  // A larger area re-encodes at the new fit; the old placement goes first.
  area = Rect{1, 1, 8, 5};
  const std::string larger = frame();
  const auto erased = larger.find("\x1b_Ga=d,d=I,");
  const auto placed = larger.find("\x1b[2;2H\x1b_Ga=T,f=32,s=50,v=100,");
  ASSERT_NE(erased, std::string::npos);
  ASSERT_NE(placed, std::string::npos);
  EXPECT_LT(erased, placed);

  // Moved at the same size: the same bytes at the new corner.
  area = Rect{2, 1, 8, 5};
  const std::string moved = frame();
  EXPECT_NE(moved.find("\x1b[2;3H\x1b_Ga=T,f=32,s=50,v=100,"), std::string::npos);

  // Gone: deleted, and the cells it covered written again.
  picture.reset();
  const std::string gone = frame();
  EXPECT_EQ(count(gone, "\x1b_Ga=d,d=I,"), 1u);
  EXPECT_NE(gone.find("idden"), std::string::npos);
}

TEST(Picture, SkipCellsCoverTheFitOnly) {
  Picture picture(20, 40, gradient(20, 40), pixels(Protocol::Sixel));
  Buffer buffer(Rect{0, 0, 10, 5});
  picture.draw(buffer, Rect{1, 1, 4, 3});
  for (std::uint16_t y = 0; y < 5; ++y)
    for (std::uint16_t x = 0; x < 10; ++x)
      EXPECT_EQ(buffer.at(x, y).skip, x >= 1 && x < 4 && y >= 1 && y < 4) << x << "," << y;
  ASSERT_EQ(buffer.placements().size(), 1u);
  EXPECT_EQ(buffer.placements()[0].area, (Rect{1, 1, 3, 3}));
  EXPECT_TRUE(buffer.placements()[0].bytes->starts_with("\x1bP9;1;0q\"1;1;30;60"));
  EXPECT_FALSE(buffer.placements()[0].erase);
  // An area running off the buffer: the picture fits the part inside.
  Buffer small(Rect{0, 0, 10, 5});
  picture.draw(small, Rect{8, 3, 10, 10});
  ASSERT_EQ(small.placements().size(), 1u);
  EXPECT_EQ(small.placements()[0].area, (Rect{8, 3, 2, 2}));
}

TEST(Picture, ReencodesOnlyWhenTheFitChanges) {
  Picture picture(100, 100, gradient(100, 100), pixels(Protocol::Iterm2));
  const auto placed = [&](Rect area) {
    Buffer buffer(Rect{0, 0, 40, 20});
    picture.draw(buffer, area);
    return buffer.placements().at(0);
  };
  const Placement a = placed(Rect{0, 0, 10, 5});
  // Wider but no taller: the fit is the same, so are the bytes.
  const Placement b = placed(Rect{0, 0, 20, 5});
  EXPECT_EQ(a.id, b.id);
  EXPECT_EQ(a.bytes, b.bytes);
  const Placement c = placed(Rect{0, 0, 20, 10});
  EXPECT_NE(c.id, a.id);
  EXPECT_NE(c.bytes->find("width=200px;height=200px"), std::string::npos);
  // Another picture never shares an id.
  Picture other(100, 100, gradient(100, 100), pixels(Protocol::Iterm2));
  Buffer buffer(Rect{0, 0, 40, 20});
  other.draw(buffer, Rect{0, 0, 10, 5});
  EXPECT_NE(buffer.placements().at(0).id, a.id);
}

}  // namespace
}  // namespace term::graphics
