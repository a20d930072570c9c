/*
 * Pins the exact wording of the status line for stills, one-sided pairs, resized pictures and
 * animations. Most cases build a viewer from small pictures and compare the whole line, so a
 * change to any piece or separator shows up here. The animation cases then alter the viewer's
 * fields in place, which works because the line is composed afresh from them on every call.
 */
#include <gtest/gtest.h>

#include "tui/components/picture_viewer/half_blocks_only.h"
#include "tui/components/picture_viewer/picture_viewer.h"
#include "tui/components/picture_viewer/picture_viewer_test_util.h"

namespace tui::components::picture_viewer {
namespace {

namespace dp = diff::picture;
using namespace testing;

TEST(Status, OfTwoStills) {
  // One black pixel among 4 x 2 = 8 gives 12.50% and a single region.
  dp::Rgba after = solid(4, 2, kWhite);
  set(after, 1, 1, kBlack);
  PictureViewer one = viewer(still(solid(4, 2, kWhite)), still(after));
  EXPECT_EQ(one.status(),
            "PNG 4x2 RGBA8 -> PNG 4x2 RGBA8 · 12.50% of pixels changed, in 1 region · view: side by side (t)"
            " · +: zoom");
  // The two changed pixels sit at opposite ends of the row so that they form separate regions: 2
  // of 8 is 25.00%, and "regions" takes its plural.
  dp::Rgba apart = solid(8, 1, kWhite);
  set(apart, 0, 0, kBlack);
  set(apart, 7, 0, kBlack);
  PictureViewer two = viewer(still(solid(8, 1, kWhite)), still(apart));
  EXPECT_EQ(two.status(),
            "PNG 8x1 RGBA8 -> PNG 8x1 RGBA8 · 25.00% of pixels changed, in 2 regions · view: side by side (t)"
            " · +: zoom");
  // The same pixels under another format name still count as unchanged.
  PictureViewer same = viewer(still(solid(3, 3, kWhite)), still(solid(3, 3, kWhite), "WEBP"));
  same.zoom = {500, 500, 2};
  same.mode = View::Blend;
  EXPECT_EQ(same.status(),
            "PNG 3x3 RGBA8 -> WEBP 3x3 RGBA8 · no pixel changed · view: blend (t) · zoom 4x (+/-, HJKL pan)");
}

TEST(Status, OneSidedAndResized) {
  EXPECT_EQ(viewer(std::nullopt, still(solid(1, 1, kWhite))).status(),
            "nothing -> PNG 1x1 RGBA8 · added · view: side by side (t) · +: zoom");
  EXPECT_EQ(viewer(still(solid(1, 1, kWhite)), std::nullopt).status(),
            "PNG 1x1 RGBA8 -> nothing · deleted · view: side by side (t) · +: zoom");
  EXPECT_EQ(viewer(still(solid(1, 1, kWhite)), still(solid(2, 2, kWhite))).status(),
            "PNG 1x1 RGBA8 -> PNG 2x2 RGBA8 · resized · view: side by side (t) · +: zoom");
}

TEST(Status, OfAnAddedAnimationShowsTheFramePiece) {
  // The before side is absent, so its frame shows as "-".
  PictureViewer v = viewer(std::nullopt, animation(2, 1, {100, 100, 100}));
  EXPECT_EQ(v.frame_status(), " · frame - -> 1/3 (,/. step, space plays)");
  EXPECT_EQ(v.status(),
            "nothing -> GIF 2x1 RGBA8 · added · frame - -> 1/3 (,/. step, space plays) · view: side by side (t)"
            " · +: zoom");
  // Index 7 is past the three moments and is clamped to the last, hence 3/3.
  v.playback = {7, Clock::time_point{}};
  EXPECT_EQ(v.frame_status(), " · frame - -> 3/3 (space pauses)");
}

TEST(Status, OfComparedAnimations) {
  PictureViewer v = viewer(animation(1, 1, {100, 100}), animation(1, 1, {100, 100, 100, 100}));
  // A comparison written by hand replaces the computed one, giving one unchanged, one changed and
  // two inserted frames.
  v.diff.comparison = dp::FrameComparison{
      {dp::SameFrames{0, 0, 1}, dp::ChangedFrame{1, 1, 1, {{1, 0, 0, 1, 1}}}, dp::InsertedFrames{2, 2}}};
  // The moments do not follow the comparison by themselves, so they are rebuilt here. The steps
  // unroll to four: 0 with 0, 1 with 1, then after frames 2 and 3 alone.
  v.moments = timeline(v.diff.comparison, 2, 4);
  EXPECT_EQ(v.status(),
            "GIF 1x1 RGBA8 -> GIF 1x1 RGBA8 · 1 frame changed, 2 added · frame 1/2 -> 1/4 (,/. step, space plays)"
            " · view: side by side (t) · +: zoom");
  v.playback.current = 1;
  EXPECT_EQ(v.frame_status(), " · frame 2/2 -> 2/4, changed (,/. step, space plays)");
  v.playback.current = 3;
  EXPECT_EQ(v.frame_status(), " · frame - -> 4/4, added (,/. step, space plays)");
  // Only the summary is checked from here on. It reads the comparison directly, so the moments can
  // stay as they were.
  std::get<dp::FrameComparison>(v.diff.comparison).retimed = true;
  std::get<dp::FrameComparison>(v.diff.comparison).steps = {dp::SameFrames{0, 0, 2}};
  EXPECT_TRUE(v.status().find(" · no frame changed, retimed · ") != std::string::npos) << v.status();
}

TEST(DrawingStatus, FollowsTheSwitchThenThePicker) {
  struct Case {
    term::graphics::Protocol protocol;
    bool half_blocks_only;
    std::string text;
  };
  using P = term::graphics::Protocol;
  // The last two rows show that the switch wins over either protocol.
  for (const Case& c : std::vector<Case>{
           {P::HalfBlocks, false, ""},
           {P::Sixel, false, " · sixel (b: half blocks)"},
           {P::Kitty, false, " · kitty (b: half blocks)"},
           {P::Iterm2, false, " · iterm2 (b: half blocks)"},
           {P::Kitty, true, " · half blocks (b: pixels)"},
           {P::HalfBlocks, true, " · half blocks (b: pixels)"},
       }) {
    term::graphics::Picker picker;
    picker.protocol = c.protocol;
    PictureViewer v = viewer(std::nullopt, still(solid(1, 1, kWhite)), picker);
    HALF_BLOCKS_ONLY = c.half_blocks_only;
    EXPECT_EQ(v.drawing_status(), c.text);
    // The drawing piece closes the line.
    EXPECT_TRUE(v.status().ends_with(c.text));
    // The switch is shared by all viewers, so it is put back before the next case or test reads
    // it.
    HALF_BLOCKS_ONLY = false;
  }
}

}  // namespace
}  // namespace tui::components::picture_viewer
