/*
 * Checks the picture grid from single thumbnails up to the viewer's g key. The layout tests build
 * items by hand or from scripted containers and probe single pixels next to tile edges, where a
 * wrong offset or size would show. The row limit is checked through the containers' open counters,
 * and the key test drives a whole MemberViewer and reads back its view and status line.
 */
#include "tui/components/member_viewer/picture_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/picture_fixtures.h"
#include "tui/components/member_viewer/member_viewer_test_util.h"
#include "tui/components/picture_viewer/picture_viewer_test_util.h"
#include "tui/theme/sandbox_test_util.h"

namespace tui::components::member_viewer {
namespace {

using diff::content::container::Aligned;
using diff::content::container::MemberStatus;
using diff::picture::Rgba;
using test_support::pictures::at;
using test_support::pictures::Pixel;
using test_support::pictures::solid;
using testing::ScriptedContainer;

constexpr Pixel kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kClear{0, 0, 0, 0};

// Row i pairs member i with member i, so each container needs at least n entries for these rows to
// be opened.
std::vector<Aligned> changed_rows(std::size_t n) {
  std::vector<Aligned> rows;
  for (std::size_t i = 0; i < n; ++i) rows.push_back({i, i, MemberStatus::Changed});
  return rows;
}

TEST(PictureGrid, OneWidePictureSitsAtTheTopLeftOfASquareCell) {
  ScriptedContainer before({{"p.png", testing::bytes(test_support::pictures::png(solid(64, 32, kRed)))}});
  ScriptedContainer after({{"p.png", testing::bytes(test_support::pictures::png(solid(64, 32, kBlue)))}});
  const auto items = grid_items(changed_rows(1), &before, &after);
  ASSERT_EQ(items.size(), 1u);
  const GridLayout layout = grid_layout(items);
  EXPECT_EQ(layout.cell, 64u);
  EXPECT_EQ(layout.columns, 1u);
  EXPECT_EQ(layout.rows, 1u);
  const auto composite = grid_composite(items, layout, false);
  ASSERT_TRUE(composite);
  EXPECT_EQ(composite->info, (diff::picture::PictureInfo{"GRID", 64, 64, "RGBA8", 0, 1, 0}));
  const Rgba pixels = *composite->frames.pixels(0);
  // The last pixel of the 64 x 32 picture. The row below it already belongs to the unused lower
  // half of the 64 x 64 cell.
  EXPECT_EQ(at(pixels, 63, 31), kRed);
  EXPECT_EQ(at(pixels, 0, 32), kClear);
  EXPECT_EQ(at(*grid_composite(items, layout, true)->frames.pixels(0), 0, 0), kBlue);
}

TEST(PictureGrid, ItemsFillANearSquareGridInOrder) {
  std::vector<GridItem> items;
  for (int i = 0; i < 5; ++i) {
    // Red values 0, 50, 100, 150 and 200 tell the items apart, so a tile drawn in the wrong cell
    // is noticed.
    items.push_back({solid(4, 4, {static_cast<std::uint8_t>(50 * i), 0, 0, 255}), std::nullopt});
  }
  // Item 1 now exists only on the after side and the others only on the before side. Each still
  // keeps its cell in both composites, so a missing side must leave a gap and not pull later items
  // forward.
  items[1].before.reset();
  items[1].after = solid(4, 4, kBlue);
  const GridLayout layout = grid_layout(items);
  EXPECT_EQ(layout.columns, 3u);
  EXPECT_EQ(layout.rows, 2u);
  const Rgba before = *grid_composite(items, layout, false)->frames.pixels(0);
  const Rgba after = *grid_composite(items, layout, true)->frames.pixels(0);
  EXPECT_EQ(before.width, 12u);
  EXPECT_EQ(before.height, 8u);
  EXPECT_EQ(at(before, 8, 0), (Pixel{100, 0, 0, 255}));  // item 2: row 0, column 2
  EXPECT_EQ(at(before, 4, 4), (Pixel{200, 0, 0, 255}));  // item 4: row 1, column 1
  EXPECT_EQ(at(before, 8, 4), kClear);                   // the sixth cell
  EXPECT_EQ(at(before, 4, 0), kClear);                   // item 1 has no before side
  EXPECT_EQ(at(after, 4, 0), kBlue);
  EXPECT_EQ(at(after, 0, 0), kClear);
}

TEST(PictureGrid, LargePicturesAreSqueezedIntoCellsOfAtMost128) {
  Rgba wide = solid(300, 100, kRed);
  test_support::pictures::set(wide, 299, 99, kBlue);
  std::vector<GridItem> items = {{wide, std::nullopt}, {solid(50, 50, kBlue), std::nullopt}};
  // The longest side is 300, which the cap brings down to 128. Two items make two columns and one
  // row, hence a canvas 256 wide.
  const GridLayout layout = grid_layout(items);
  EXPECT_EQ(layout.cell, 128u);
  const Rgba grid = *grid_composite(items, layout, false)->frames.pixels(0);
  EXPECT_EQ(grid.width, 256u);
  EXPECT_EQ(at(grid, 0, 127), kRed);  // 300 x 100 fills the whole cell
  // The second cell starts at x = 128, so the 50 x 50 picture covers x 128 to 177 and y 0 to 49,
  // and this is its last pixel.
  EXPECT_EQ(at(grid, 177, 49), kBlue);
  EXPECT_EQ(at(grid, 178, 0), kClear);  // 50 x 50 stays unscaled in its corner
  EXPECT_EQ(at(grid, 128, 50), kClear);
}

TEST(PictureGrid, ThumbnailsAreFirstFramesOfPictures) {
  namespace c = diff::content::container;
  const auto animated = picture_viewer::testing::animation(3, 2, {100, 100});
  const std::optional<Rgba> first = thumbnail(c::PictureContent{animated});
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, *animated.frames.pixels(0));
  // Text gives no thumbnail even when it is SVG source, since thumbnail looks only at
  // PictureContent and BytesContent.
  EXPECT_FALSE(thumbnail(c::TextContent{"<svg/>"}));
  EXPECT_FALSE(thumbnail(c::BytesContent{"not a picture"}));
  // Begins with the PNG signature but has no image behind it, so looking like a picture is not
  // enough.
  EXPECT_FALSE(thumbnail(c::BytesContent{"\x89PNG\r\n\x1a\n broken"}));
  EXPECT_EQ(thumbnail(c::BytesContent{test_support::pictures::png(solid(2, 3, kRed))}), solid(2, 3, kRed));
}

TEST(PictureGrid, OnlyChangedRowsCountAndThe401stIsNeverOpened) {
  std::vector<ScriptedContainer::Entry> entries;
  // Text members give no thumbnails, so the result stays empty while the rows still count towards
  // the limit.
  for (int i = 0; i < 402; ++i) entries.push_back({fmt::format("t{}", i), testing::text("x")});
  ScriptedContainer before(entries), after(entries);
  std::vector<Aligned> rows = changed_rows(401);
  // A removed row in front must neither be opened nor use up one of the 400 places. Changed rows 0
  // to 399 are then opened and row 400 ends the loop, which gives 400 opens on each side.
  rows.insert(rows.begin(), {401, std::nullopt, MemberStatus::Removed});
  EXPECT_TRUE(grid_items(rows, &before, &after).empty());
  EXPECT_EQ(*before.opens, 400u);
  EXPECT_EQ(*after.opens, 400u);
}

class GridKey : public theme::ConfigSandbox {};

TEST_F(GridKey, GTogglesBetweenTheGridAndTheSelectedMember) {
  MemberViewer v = testing::scripted({{"a.txt", testing::text("1\n")}}, {{"a.txt", testing::text("2\n")}},
                                     changed_rows(1));
  v.handle_key(term::KeyEvent::chr('j'));
  ASSERT_TRUE(v.handle_key(term::KeyEvent::chr('g')));
  v.ensure_view();
  ASSERT_TRUE(std::holds_alternative<Message>(*v.view));
  EXPECT_EQ(std::get<Message>(*v.view).text, "No changed member is a picture: g shows the selected member again");
  // The line ends at its separator because the view is a Message, and in grid mode status adds the
  // view's own text only for a PictureViewer.
  EXPECT_EQ(v.status(),
            "Archives: 1 changed, 0 added, 0 removed, 0 unchanged · every changed picture member (g: one at a time) · ");
  ASSERT_TRUE(v.handle_key(term::KeyEvent::chr('g')));
  v.ensure_view();
  EXPECT_TRUE(std::holds_alternative<TextPairView>(*v.view));

  MemberViewer p = testing::scripted(
      {{"p.png", diff::content::container::PictureContent{picture_viewer::testing::still(solid(2, 2, kRed))}}},
      {{"p.png", diff::content::container::PictureContent{picture_viewer::testing::still(solid(2, 2, kBlue))}}},
      changed_rows(1));
  p.handle_key(term::KeyEvent::chr('g'));
  p.ensure_view();
  ASSERT_TRUE(std::holds_alternative<PictureViewer>(*p.view));
  EXPECT_EQ(std::get<PictureViewer>(*p.view).before_title, "1 changed");
  // Moving the selection keeps the grid.
  p.handle_key(term::KeyEvent::chr('j'));
  // No ensure_view comes between the key and this check, so a view dropped by the move would be
  // found missing here.
  EXPECT_TRUE(p.view);
  EXPECT_TRUE(p.status().ends_with(" · " + std::get<PictureViewer>(*p.view).status()));
}

}  // namespace
}  // namespace tui::components::member_viewer
