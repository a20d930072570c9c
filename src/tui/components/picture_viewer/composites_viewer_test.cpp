/*
 * Checks which panes the viewer composes for a given view, zoom and moment. Each test builds a
 * viewer from made-up stills or animations and asks for composites with a key, then compares
 * captions, picture sizes or single pixels. Nothing is drawn to a terminal.
 */
#include <gtest/gtest.h>

#include "tui/components/picture_viewer/picture_viewer.h"
#include "tui/components/picture_viewer/picture_viewer_test_util.h"

namespace tui::components::picture_viewer {
namespace {

namespace dp = diff::picture;
using namespace testing;

Built key(View mode, Zoom zoom = {}, std::size_t moment = 0) {
  Built k;
  k.moment = moment;
  k.mode = mode;
  k.zoom = zoom;
  return k;
}

std::vector<std::string> captions(const std::vector<Pane>& panes) {
  std::vector<std::string> out;
  // Marks panes without a picture, so a missing side shows up in the caption lists.
  for (const Pane& p : panes) out.push_back(p.caption + (p.picture ? "" : " [nothing]"));
  return out;
}

TEST(Composites, EachViewsPanesForTwoStills) {
  dp::Rgba after = solid(8, 8, kWhite);
  set(after, 4, 4, kBlack);
  const PictureViewer v = viewer(still(solid(8, 8, kWhite)), still(after));
  struct Case {
    View mode;
    std::vector<std::string> captions;
  };
  // The key sets no divider, so the swipe's 50% comes from the defaults. The text view composes no
  // panes at all.
  for (const Case& c : std::vector<Case>{
           {View::SideBySide, {"before: a.png", "after: b.png"}},
           {View::ChangedAreas, {"before: a.png · changed areas", "after: b.png · changed areas"}},
           {View::Difference, {"difference: changed pixels on the faded after picture"}},
           {View::Blend, {"blend: before and after, half and half"}},
           {View::Swipe, {"swipe: before | after at 50% (h/l)"}},
           {View::Text, {}},
       }) {
    EXPECT_EQ(captions(v.composites(key(c.mode))), c.captions) << view_name(c.mode);
  }
  // The one region is outlined on both sides.
  const auto panes = v.composites(key(View::SideBySide));
  // (3, 3) and (5, 5) are opposite corners of the ring around the changed pixel at (4, 4), which
  // itself stays uncovered.
  EXPECT_EQ(at(*panes[0].picture, 3, 3), kOutlineColour);
  EXPECT_EQ(at(*panes[1].picture, 4, 4), kBlack);
  EXPECT_EQ(at(*panes[1].picture, 5, 5), kOutlineColour);
}

// With one side absent there is nothing to combine, so even the single-pane views fall back to
// before and after.
TEST(Composites, AMissingSideGivesTwoPanesInEveryView) {
  const PictureViewer v = viewer(std::nullopt, still(solid(2, 2, kWhite)));
  for (View mode : {View::SideBySide, View::ChangedAreas, View::Difference, View::Blend, View::Swipe}) {
    EXPECT_EQ(captions(v.composites(key(mode))),
              (std::vector<std::string>{"before: a.png [nothing]", "after: b.png"}))
        << view_name(mode);
  }
}

TEST(Composites, AnimationCaptionsNameTheFrames) {
  const PictureViewer v = viewer(animation(2, 2, {100, 100}), animation(2, 2, {100, 100, 100}));
  // The rest relies on the last moment being a frame that only the after animation has.
  ASSERT_EQ(v.moments.back().before, std::nullopt);
  // Moments count from 0, but captions number frames from 1.
  EXPECT_EQ(captions(v.composites(key(View::SideBySide, {}, 0))),
            (std::vector<std::string>{"before: a.png · frame 1", "after: b.png · frame 1"}));
  // Past the end reads the last moment: an added frame.
  EXPECT_EQ(captions(v.composites(key(View::Blend, {}, 99))),
            (std::vector<std::string>{"before: a.png · no frame here [nothing]", "after: b.png · frame 3"}));
}

TEST(Composites, ZoomCropsEveryPane) {
  const PictureViewer v = viewer(still(solid(100, 100, kWhite)), still(solid(100, 40, kBlack)));
  for (View mode : {View::SideBySide, View::Blend}) {
    for (const Pane& p : v.composites(key(mode, {500, 500, 2}))) {
      EXPECT_EQ(p.picture->width, 25u) << p.caption;
      // Side by side, each picture is cropped by its own size, so the after one is 40 / 4 = 10
      // high. The blend has the after size, and its caption doesn't start with "before", so it
      // expects 10 as well.
      EXPECT_EQ(p.picture->height, p.caption.starts_with("before") ? 25u : 10u) << p.caption;
    }
  }
}

}  // namespace
}  // namespace tui::components::picture_viewer
