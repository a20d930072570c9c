/*
 * Checks the composite pictures on small made-up inputs whose results can be worked out by hand.
 * Where only the layout matters, sketch turns a picture into rows of characters; where the
 * arithmetic matters, single pixels are read and compared byte by byte. The zoom window is tested
 * here too, because cropping takes its columns and rows from it.
 */
#include "tui/components/picture_viewer/composites.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tui/components/picture_viewer/picture_viewer_test_util.h"

namespace tui::components::picture_viewer {
namespace {

namespace dp = diff::picture;
using namespace testing;

constexpr Pixel kOutline = kOutlineColour;
constexpr Pixel kClear{0, 0, 0, 0};

// One character per pixel: '#' outline, 'r' red, 'b' blue, '.' transparent,
// '?' anything else.
std::vector<std::string> sketch(const dp::Rgba& picture) {
  std::vector<std::string> rows;
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    std::string row;
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      const Pixel p = at(picture, x, y);
      // Colours must match in all four bytes, so a blended or faded pixel shows as '?' and fails
      // the comparison.
      row += p == kOutline ? '#' : p == kRed ? 'r' : p == kBlue ? 'b' : p == kClear ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// The last four numbers of a region are x, y, width and height. The inner one covers columns 2 and
// 3 of rows 1 and 2, so its ring runs over columns 1 to 4 of rows 0 to 3. The corner one has room
// for a ring only to its right and below.
TEST(Outlined, ARingJustOutsideEachRegionCutAtTheEdges) {
  const dp::Region inner{4, 2, 1, 2, 2};
  const dp::Region corner{1, 0, 0, 1, 1};
  const auto out = outlined(std::vector{inner, corner}, 1, solid(6, 5, kRed));
  EXPECT_EQ(sketch(out), (std::vector<std::string>{
                             "r####r",
                             "##rr#r",
                             "r#rr#r",
                             "r####r",
                             "rrrrrr",
                         }));
  // Wider than the picture: only the region's own pixels stay.
  EXPECT_EQ(sketch(outlined(std::vector{inner}, 9, solid(6, 5, kRed))),
            (std::vector<std::string>{"######", "##rr##", "##rr##", "######", "######"}));
}

TEST(ChangedAreas, OnlyTheRegionsPixelsOutlinedOnTransparency) {
  dp::Rgba source = solid(5, 4, kBlue);
  set(source, 2, 1, kRed);
  // The second region runs past the picture and is clipped.
  const auto out = changed_areas(std::vector<dp::Region>{{1, 2, 1, 1, 1}, {1, 4, 3, 5, 5}}, 1, source);
  // Of the 5 by 5 region at (4, 3) only one pixel lies on the 5 by 4 picture, the blue one in the
  // corner. Its ring supplies the last '#' of the third row and the one beside the blue pixel.
  EXPECT_EQ(sketch(out), (std::vector<std::string>{
                             ".###.",
                             ".#r#.",
                             ".####",
                             "...#b",
                         }));
  // Without regions nothing is copied, and the result is wholly transparent at the size of the
  // source.
  EXPECT_EQ(sketch(changed_areas({}, 1, source)), (std::vector<std::string>(4, ".....")));
}

TEST(Difference, MarksChangedPixelsOnTheFadedAfterPicture) {
  dp::Rgba before = solid(3, 1, {0, 0, 0, 255});
  dp::Rgba after = before;
  set(after, 1, 0, {255, 255, 255, 255});
  set(after, 2, 0, {40, 80, 120, 10});
  // Nearly transparent lies over white, far from black.
  const Pane pane = difference(before, after, {1, 2, 3});
  EXPECT_EQ(pane.caption, "difference: changed pixels on the faded after picture");
  // Unchanged black fades to 0 / 4 + 191.
  EXPECT_EQ(at(*pane.picture, 0, 0), (Pixel{191, 191, 191, 255}));
  EXPECT_EQ(at(*pane.picture, 1, 0), (Pixel{1, 2, 3, 255}));
  EXPECT_EQ(at(*pane.picture, 2, 0), (Pixel{1, 2, 3, 255}));
  // Identical pixels fade, alpha raised to at least 64.
  const Pane same = difference(solid(1, 1, {40, 80, 120, 10}), solid(1, 1, {40, 80, 120, 10}), {1, 2, 3});
  // 40 / 4 + 191 is 201, and likewise 20 + 191 and 30 + 191 for the other two colours.
  EXPECT_EQ(at(*same.picture, 0, 0), (Pixel{201, 211, 221, 64}));
}

TEST(Difference, OfTwoSizesFadesEverythingAndSaysSo) {
  const Pane pane = difference(solid(2, 2, kRed), solid(3, 1, kBlue), {255, 255, 0});
  EXPECT_EQ(pane.caption, "difference: not comparable pixel by pixel (resized)");
  ASSERT_EQ(pane.picture->width, 3u);
  // The result keeps the after picture's size, and no pixel gets the mark colour. Blue's 200 fades
  // to 200 / 4 + 191 = 241.
  for (std::uint32_t x = 0; x < 3; ++x) EXPECT_EQ(at(*pane.picture, x, 0), (Pixel{191, 191, 241, 255}));
}

TEST(Blend, AveragesEveryByteAndStretchesTheBeforePicture) {
  const Pane same = blend(solid(2, 1, {10, 21, 255, 0}), solid(2, 1, {11, 20, 0, 255}));
  EXPECT_EQ(same.caption, "blend: before and after, half and half");
  // Odd sums round down: 10 + 11 gives 10 and 255 + 0 gives 127, alpha included.
  EXPECT_EQ(at(*same.picture, 1, 0), (Pixel{10, 20, 127, 127}));

  // A 100 x 50 left half red, right half blue, stretched to 200 x 100.
  dp::Rgba before = solid(100, 50, kRed);
  for (std::uint32_t y = 0; y < 50; ++y)
    for (std::uint32_t x = 50; x < 100; ++x) set(before, x, y, kBlue);
  // Averaging with opaque black halves each colour, so 200 becomes 100. Columns 98 and 101 keep
  // one column away from the colour edge between 99 and 100, so the check doesn't depend on how
  // stretching treats the edge itself.
  const Pane stretched_pane = blend(before, solid(200, 100, {0, 0, 0, 255}));
  ASSERT_EQ(stretched_pane.picture->width, 200u);
  ASSERT_EQ(stretched_pane.picture->height, 100u);
  EXPECT_EQ(at(*stretched_pane.picture, 0, 99), (Pixel{100, 0, 0, 255}));
  EXPECT_EQ(at(*stretched_pane.picture, 98, 0), (Pixel{100, 0, 0, 255}));
  EXPECT_EQ(at(*stretched_pane.picture, 101, 0), (Pixel{0, 0, 100, 255}));
  EXPECT_EQ(at(*stretched_pane.picture, 199, 50), (Pixel{0, 0, 100, 255}));
}

TEST(Swipe, BeforeLeftOfTheDividerAndALineOnIt) {
  struct Case {
    std::uint16_t divider;
    std::uint32_t line;
    std::string row;
  };
  // The divider falls on column 10 * percent / 100, and the line reaches out from there on both
  // sides. At 0 and 100 half of it is cut off by the picture's edge, leaving two columns of the
  // four. A line width of 9 around column 5 covers the whole row.
  for (const Case& c : std::vector<Case>{
           {0, 2, "##bbbbbbbb"},
           {100, 2, "rrrrrrrr##"},
           {50, 1, "rrrr##bbbb"},
           {33, 1, "rr##bbbbbb"},
           {50, 9, "##########"},
       }) {
    const Pane pane = swipe(solid(10, 2, kRed), solid(10, 2, kBlue), c.divider, c.line);
    EXPECT_EQ(pane.caption, "swipe: before | after at " + std::to_string(c.divider) + "% (h/l)");
    EXPECT_EQ(sketch(*pane.picture), (std::vector<std::string>{c.row, c.row})) << c.divider;
  }
  // Another size: the before picture is stretched to the after one.
  const Pane pane = swipe(solid(3, 7, kRed), solid(10, 1, kBlue), 50, 1);
  // A 3 by 7 picture becomes 10 by 1 before its left half is copied, so the row matches the 50%
  // case above.
  EXPECT_EQ(sketch(*pane.picture), (std::vector<std::string>{"rrrr##bbbb"}));
}

TEST(Cropped, TheZoomWindowAroundTheCentre) {
  dp::Rgba picture = solid(100, 100, kBlue);
  set(picture, 38, 38, kRed);
  set(picture, 62, 62, kRed);
  // Level 2 shows a quarter of each side: 25 pixels around the middle, columns and rows 38 to 62.
  // The two red pixels sit exactly on the first and last corner of that window, so a shift by one
  // would lose one of them.
  const auto out = cropped(picture, Zoom{500, 500, 2});
  ASSERT_EQ(out.width, 25u);
  ASSERT_EQ(out.height, 25u);
  EXPECT_EQ(at(out, 0, 0), kRed);
  EXPECT_EQ(at(out, 24, 24), kRed);
  EXPECT_EQ(cropped(picture, Zoom{500, 500, 0}), picture);
  // Zoomed past a tiny picture: at least one pixel.
  EXPECT_EQ(cropped(solid(3, 1, kBlue), Zoom{1000, 0, 5}).width, 1u);
}

TEST(ZoomWindow, StaysOnThePicture) {
  struct Case {
    std::uint32_t size;
    std::uint16_t centre;
    std::uint8_t level;
    Window window;
  };
  // The centre is given in thousandths of the size, and a window reads as start and length.
  // Lengths round up, so 101 at level 2 gives 26, and that window ends exactly at the edge, 75 +
  // 26 = 101. Centres at 0 and 1000 are pushed inwards until the window fits, and an empty picture
  // gives an empty window.
  for (const Case& c : std::vector<Case>{
           {100, 500, 2, {38, 25}},
           {100, 500, 0, {0, 100}},
           {100, 0, 1, {0, 50}},
           {100, 1000, 1, {50, 50}},
           {101, 875, 2, {75, 26}},
           {3, 500, 5, {1, 1}},
           {0, 500, 3, {0, 0}},
       }) {
    EXPECT_EQ(zoom_window(c.size, c.centre, c.level), c.window) << c.size << " " << c.centre;
  }
}

TEST(OverBackdrop, CompositesOverOpaqueWhite) {
  dp::Rgba picture = solid(3, 1, {0, 0, 0, 0});
  set(picture, 1, 0, {100, 0, 200, 128});
  set(picture, 2, 0, {9, 8, 7, 255});
  const auto out = over_backdrop(picture);
  EXPECT_EQ(at(out, 0, 0), (Pixel{255, 255, 255, 255}));
  // At alpha 128 the red byte is (100 * 128 + 255 * 127) / 255 = 177, rounded down.
  EXPECT_EQ(at(out, 1, 0), (Pixel{177, 127, 227, 255}));
  EXPECT_EQ(at(out, 2, 0), (Pixel{9, 8, 7, 255}));
}

TEST(LineWidth, AboutOneColumnOfHalfBlocksOrTwoScreenPixels) {
  struct Case {
    std::uint32_t canvas;
    std::uint8_t level;
    bool real;
    std::uint16_t cell, pane;
    std::uint32_t width;
  };
  // Results round up and never fall below 1. In the last case level 1 leaves 39 of 77 pixels, and
  // a pane of 3 has a single inner column to hold them.
  for (const Case& c : std::vector<Case>{
           {1000, 0, false, 10, 40, 27},  // 1000 / 38
           {1000, 2, false, 10, 40, 7},   // 250 / 38
           {1000, 0, true, 10, 40, 6},    // 2000 / 380
           {1000, 0, true, 0, 40, 53},    // cell width at least 1
           {10, 0, false, 10, 40, 1},
           {1, 0, false, 10, 1, 1},       // pane narrower than its borders
           {77, 1, false, 10, 3, 39},
       }) {
    EXPECT_EQ(line_width(c.canvas, c.level, c.real, c.cell, c.pane), c.width) << c.canvas << " " << c.pane;
  }
}

}  // namespace
}  // namespace tui::components::picture_viewer
