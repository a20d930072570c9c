/*
 * Draws viewers into in-memory buffers and checks the cells, the captions and the cache key. Time
 * is passed in as a fixed point, so no result depends on the real clock. Several tests switch
 * HALF_BLOCKS_ONLY on and must switch it off again themselves, as there is no fixture here to do
 * it.
 */
#include <gtest/gtest.h>

#include "tui/components/picture_viewer/half_blocks_only.h"
#include "tui/components/picture_viewer/picture_viewer.h"
#include "tui/components/picture_viewer/picture_viewer_test_util.h"

namespace tui::components::picture_viewer {
namespace {

namespace dp = diff::picture;
using namespace testing;

constexpr Rgb kMark{230, 160, 20};
const Clock::time_point kNow{};

// Draws over the whole buffer and returns its rows as text, so that borders and captions can be
// compared as strings.
std::vector<std::string> draw(PictureViewer& v, term::Buffer& buffer) {
  v.draw(buffer, buffer.area(), kMark, kNow);
  return buffer.rows();
}

TEST(Draw, SideBySideSplitsEightyColumnsInTwoFramedPanes) {
  PictureViewer v = viewer(still(solid(4, 4, kRed)), still(solid(4, 4, kBlue)));
  term::Buffer buffer({0, 0, 80, 12});
  const auto rows = draw(v, buffer);
  EXPECT_TRUE(rows[0].starts_with("┌before: a.png───")) << rows[0];
  // 80 columns split into 0 to 39 and 40 to 79, so the two frames touch without a gap.
  EXPECT_EQ(buffer.at(39, 0).symbol, "┐");
  EXPECT_EQ(buffer.at(40, 0).symbol, "┌");
  EXPECT_EQ(buffer.at(79, 11).symbol, "┘");
  EXPECT_NE(rows[0].find("┐┌after: b.png───"), std::string::npos) << rows[0];
  // Each picture fits its pane inside the borders, in half blocks.
  EXPECT_EQ(buffer.at(1, 1).symbol, "\u2580");
  // In an upper half block the foreground colours the top pixel and the background the bottom one,
  // so each cell shows two pixels.
  EXPECT_EQ(buffer.at(1, 1).fg, term::Color::rgb(200, 0, 0));
  EXPECT_EQ(buffer.at(41, 10).bg, term::Color::rgb(0, 0, 200));
  EXPECT_EQ(buffer.at(39, 5).symbol, "│");
}

TEST(Draw, OneSidedPairsShowNothingWhereASideIsMissing) {
  // Blend has one pane: only the before one shows.
  PictureViewer v = viewer(std::nullopt, still(solid(2, 2, kBlue)));
  // The missing side is the one on show, so the pane holds the placeholder although the other side
  // has a picture.
  v.mode = View::Blend;
  term::Buffer buffer({0, 0, 30, 6});
  auto rows = draw(v, buffer);
  EXPECT_TRUE(rows[0].starts_with("┌before: a.png──")) << rows[0];
  EXPECT_TRUE(rows[1].starts_with("│nothing   ")) << rows[1];
  EXPECT_EQ(buffer.at(29, 5).symbol, "┘");

  v.mode = View::SideBySide;
  buffer.reset();
  rows = draw(v, buffer);
  EXPECT_TRUE(rows[1].starts_with("│nothing      │")) << rows[1];
  // Each pane is 15 columns wide: the second starts at 15, and its picture at 16, inside the
  // border.
  EXPECT_EQ(buffer.at(16, 1).fg, term::Color::rgb(0, 0, 200));
}

TEST(Draw, ChangedAreasWithoutRegionsAreWhite) {
  PictureViewer v = viewer(still(solid(2, 2, kRed)), still(solid(2, 2, kRed)));
  v.mode = View::ChangedAreas;
  term::Buffer buffer({0, 0, 80, 4});
  const auto rows = draw(v, buffer);
  EXPECT_TRUE(rows[0].starts_with("┌before: a.png · changed areas─")) << rows[0];
  // Columns 1 and 41 are the first inside each of the two 40-column frames.
  for (std::uint16_t x : {1, 41}) {
    EXPECT_EQ(buffer.at(x, 1).fg, term::Color::rgb(255, 255, 255)) << x;
    EXPECT_EQ(buffer.at(x, 1).bg, term::Color::rgb(255, 255, 255)) << x;
  }
}

TEST(Draw, TheCacheHoldsWhileTheKeyHolds) {
  PictureViewer v = viewer(still(solid(1000, 10, kRed)), still(solid(1000, 10, kBlue)));
  term::Buffer buffer({0, 0, 80, 12});
  draw(v, buffer);
  ASSERT_TRUE(v.built);
  // 40 columns less two borders leave 38, and 1000 / 38 = 26.3 is rounded up to 27.
  EXPECT_EQ(v.built->first, (Built{0, 27, 50, {500, 500, 0}, kMark, View::SideBySide, false}));
  // A marker planted in the cached panes: while it is drawn they were reused, and once the real
  // caption returns they were composed again.
  v.built->second[0].caption = "kept";
  // A terminal resize that keeps the line width keeps the panes.
  term::Buffer wider({0, 0, 81, 20});
  EXPECT_TRUE(draw(v, wider)[0].starts_with("┌kept─"));

  // Zoom is part of the key, so this forces a rebuild. Level 1 shows half the canvas, and 500 / 38
  // = 13.2 becomes 14.
  v.handle_key(term::KeyEvent::chr('+'));
  EXPECT_TRUE(draw(v, buffer)[0].starts_with("┌before: a.png─"));
  EXPECT_EQ(v.built->first.zoom.level, 1);
  EXPECT_EQ(v.built->first.line_width, 14u);  // 500 / 38

  HALF_BLOCKS_ONLY = true;
  draw(v, buffer);
  EXPECT_TRUE(v.built->first.half_blocks);
  HALF_BLOCKS_ONLY = false;
}

TEST(Draw, RealPixelsDoubleTheLineWidthOverTheCellWidth) {
  term::graphics::Picker picker;
  picker.protocol = term::graphics::Protocol::Kitty;
  picker.cell = {8, 16};
  // The sides differ in width, and the wider one, 1000, goes into the sum.
  PictureViewer v = viewer(still(solid(1000, 10, kRed)), still(solid(700, 10, kBlue)), picker);
  term::Buffer buffer({0, 0, 80, 12});
  draw(v, buffer);
  EXPECT_EQ(v.built->first.line_width, 7u);  // 2000 / (8 x 38)
  // Forcing half blocks drops the cell width from the sum, which brings back the 27 of a plain
  // half-block terminal.
  HALF_BLOCKS_ONLY = true;
  draw(v, buffer);
  EXPECT_EQ(v.built->first.line_width, 27u);
  HALF_BLOCKS_ONLY = false;
  // Swipe's one pane spans the whole width.
  v.mode = View::Swipe;
  draw(v, buffer);
  EXPECT_EQ(v.built->first.line_width, 4u);  // 2000 / (8 x 78)
}

TEST(Draw, PixelProtocolsPlaceAPicturePerPaneUnlessHalfBlocksAreForced) {
  term::graphics::Picker picker;
  picker.protocol = term::graphics::Protocol::Kitty;
  picker.cell = {10, 20};
  PictureViewer v = viewer(still(solid(40, 40, kRed)), still(solid(40, 40, kBlue)), picker);
  term::Buffer buffer({0, 0, 80, 12});
  draw(v, buffer);
  // Pixel pictures are recorded as placements, one for each pane, and the cells under them are
  // marked to be skipped.
  EXPECT_EQ(buffer.placements().size(), 2u);
  EXPECT_TRUE(buffer.at(1, 1).skip);
  EXPECT_TRUE(buffer.at(41, 1).skip);
  EXPECT_FALSE(buffer.at(0, 1).skip);  // the border stays text

  HALF_BLOCKS_ONLY = true;
  term::Buffer forced({0, 0, 80, 12});
  draw(v, forced);
  HALF_BLOCKS_ONLY = false;
  EXPECT_TRUE(forced.placements().empty());
  EXPECT_FALSE(forced.at(1, 1).skip);
  EXPECT_EQ(forced.at(1, 1).symbol, "\u2580");
}

TEST(Draw, TinyAreasDrawWhatFitsInEveryView) {
  PictureViewer v = viewer(still(solid(3, 3, kRed)), still(solid(5, 2, kBlue)));
  // The areas cover a single cell, one with no room inside the border, and one of zero width that
  // does not start at the origin.
  for (const term::Rect area : {term::Rect{0, 0, 1, 1}, term::Rect{0, 0, 3, 2}, term::Rect{2, 1, 0, 5}}) {
    for (int i = 0; i < 5; ++i) {
      term::Buffer buffer({0, 0, 6, 6});
      v.draw(buffer, area, kMark, kNow);
      for (std::uint16_t y = 0; y < 6; ++y) {
        for (std::uint16_t x = 0; x < 6; ++x) {
          // Cells outside the area must keep their initial value, which catches drawing past a
          // tiny pane's edge.
          if (!area.contains({x, y})) {
            EXPECT_EQ(buffer.at(x, y), term::Cell{}) << x << "," << y;
          }
        }
      }
      v.handle_key(term::KeyEvent::chr('t'));
    }
  }
}

TEST(Draw, TheClockMovesBeforeDrawing) {
  PictureViewer v = viewer(std::nullopt, animation(2, 2, {100, 100, 100}));
  v.handle_key(term::KeyEvent::chr(' '), kNow);
  term::Buffer buffer({0, 0, 100, 6});
  // Frames last 100 ms each, so 250 ms after the start falls in the third, index 2, which the
  // caption counts as frame 3.
  v.draw(buffer, buffer.area(), kMark, kNow + std::chrono::milliseconds(250));
  EXPECT_EQ(v.playback.current, 2u);
  EXPECT_TRUE(buffer.rows()[0].find("after: b.png · frame 3") != std::string::npos) << buffer.rows()[0];
  EXPECT_TRUE(buffer.rows()[0].starts_with("┌before: a.png · no frame here")) << buffer.rows()[0];
}

}  // namespace
}  // namespace tui::components::picture_viewer
