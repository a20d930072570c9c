/*
 * Tests how a viewer starts out and what each key does to it. The key tests share a small State
 * value copied from the viewer's public fields: a case writes one state in, sends a single key,
 * and compares both the returned flag and the whole state that results. Comparing everything at
 * once also catches a key that changes a field it should leave alone. Separate tests cover key
 * sequences, the clock's start and the panning arithmetic.
 */
#include "tui/components/picture_viewer/picture_viewer.h"

#include <gtest/gtest.h>

#include "tui/components/picture_viewer/picture_viewer_test_util.h"

namespace tui::components::picture_viewer {
namespace {

namespace dp = diff::picture;
using namespace testing;
using term::KeyCode;
using term::KeyEvent;

TEST(FromDecoded, ComparesKeepsTheFramesAndStartsAtRest) {
  term::graphics::Picker picker;
  // Protocol and cell size are given so the checks below can tell that the picker is passed
  // through, while its background is replaced by opaque white.
  picker.protocol = term::graphics::Protocol::Sixel;
  picker.cell = {7, 14};
  PictureViewer v = viewer(still(solid(2, 2, {0, 0, 0, 255})), animation(2, 2, {50, 60}), picker);
  EXPECT_EQ(v.before_title, "a.png");
  EXPECT_EQ(v.after_title, "b.png");
  EXPECT_EQ(v.frame_count_before(), 1u);
  EXPECT_EQ(v.frame_count_after(), 2u);
  EXPECT_TRUE(v.diff.before);
  EXPECT_EQ(v.diff.after->frames, 2u);
  EXPECT_EQ(v.picker.protocol, term::graphics::Protocol::Sixel);
  EXPECT_EQ(v.picker.cell, (term::graphics::CellSize{7, 14}));
  EXPECT_EQ(v.picker.background, (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
  EXPECT_EQ(v.playback.current, 0u);
  EXPECT_FALSE(v.playing());
  EXPECT_EQ(v.divider, 50);
  EXPECT_EQ(v.zoom, (Zoom{500, 500, 0}));
  EXPECT_EQ(v.mode, View::SideBySide);
  EXPECT_FALSE(v.built);
  EXPECT_FALSE(v.markup);

  // An animation against a still of the same size compares frame by frame.
  ASSERT_TRUE(std::holds_alternative<dp::FrameComparison>(v.diff.comparison));
  // Ties the viewer's moments to its own comparison and to the counts of 1 and 2 frames.
  EXPECT_EQ(v.moments, timeline(v.diff.comparison, 1, 2));
}

TEST(FromDecoded, AnAddedAnimationPlaysTheAfterFramesAlone) {
  PictureViewer v = viewer(std::nullopt, animation(1, 1, {10, 10, 10}));
  ASSERT_EQ(v.moments.size(), 3u);
  // With no before side, each moment has only an after index, no changed regions and an empty
  // label.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(v.moments[i], (Moment{std::nullopt, i, {}, ""}));
}

// The state the keys touch, in one comparable value.
struct State {
  View mode = View::SideBySide;
  Zoom zoom;
  std::uint16_t divider = 50;
  std::size_t current = 0;
  bool playing = false;
  friend bool operator==(const State&, const State&) = default;
};

// The fields not named keep their defaults, so an expected state built here also demands that the
// rest of the viewer is at rest.
State in_view(View mode, std::uint16_t divider = 50) {
  State s;
  s.mode = mode;
  s.divider = divider;
  return s;
}
State zoomed(Zoom zoom) {
  State s;
  s.zoom = zoom;
  return s;
}
State at_moment(std::size_t current, bool playing = false) {
  State s;
  s.current = current;
  s.playing = playing;
  return s;
}

// The values are listed in the order of State's fields and must follow it if that order changes.
State state_of(const PictureViewer& v) { return {v.mode, v.zoom, v.divider, v.playback.current, v.playing()}; }

// Writes the fields directly, which allows states such as moment 9 of a three-moment timeline. It
// sets playing_since but does not clear it, so it expects a viewer that is not playing.
void set_state(PictureViewer& v, const State& s) {
  v.mode = s.mode;
  v.zoom = s.zoom;
  v.divider = s.divider;
  v.playback.current = s.current;
  if (s.playing) v.playback.playing_since = Clock::time_point{};
}

TEST(HandleKey, KeysAndTheirConditions) {
  const KeyEvent left = KeyEvent::key(KeyCode::Left), right = KeyEvent::key(KeyCode::Right);
  const Zoom z1{500, 500, 1};
  struct Case {
    const char* what;
    bool animated;
    State from;
    KeyEvent key;
    // Whether the key was taken, which is not the same as whether it changed something: a comma at
    // the first moment is used yet moves nothing, while '+' at level 5 is not used at all.
    bool used;
    State to;
  };
  const State rest;
  const State swipe = in_view(View::Swipe);
  // The divider moves by 5 and stays within 0 to 100, so 3 goes to 0. Zooming clamps the centre so
  // that the window stays inside a picture 1000 units across: level 1 shows 500 units, so its
  // centre lies between 250 and 750, and {0, 1000, 0} becomes {250, 750, 1}. Going out from level
  // 2, 875 is pulled back to 750 in the same way. A moment past the end is brought back first, so
  // a dot at 9 ends on 2, the last of three.
  const std::vector<Case> cases = {
      {"swipe h", false, swipe, KeyEvent::chr('h'), true, in_view(View::Swipe, 45)},
      {"swipe left at 3", false, in_view(View::Swipe, 3), left, true, in_view(View::Swipe, 0)},
      {"swipe l", false, swipe, KeyEvent::chr('l'), true, in_view(View::Swipe, 55)},
      {"swipe right at 100", false, in_view(View::Swipe, 100), right, true, in_view(View::Swipe, 100)},
      {"h outside swipe", false, rest, KeyEvent::chr('h'), false, rest},
      {"right outside swipe", false, rest, right, false, rest},
      {"space on a still", false, rest, KeyEvent::chr(' '), false, rest},
      {"comma on a still", false, rest, KeyEvent::chr(','), false, rest},
      {"dot on a still", false, rest, KeyEvent::chr('.'), false, rest},
      {"space plays", true, rest, KeyEvent::chr(' '), true, at_moment(0, true)},
      {"space pauses", true, at_moment(1, true), KeyEvent::chr(' '), true, at_moment(1)},
      {"comma pauses and steps back", true, at_moment(2, true), KeyEvent::chr(','), true, at_moment(1)},
      {"comma at the start", true, rest, KeyEvent::chr(','), true, rest},
      {"dot steps on", true, at_moment(1), KeyEvent::chr('.'), true, at_moment(2)},
      {"dot at the end", true, at_moment(2), KeyEvent::chr('.'), true, at_moment(2)},
      {"dot past the end", true, at_moment(9), KeyEvent::chr('.'), true, at_moment(2)},
      {"plus zooms in, centred", false, zoomed({0, 1000, 0}), KeyEvent::chr('+'), true, zoomed({250, 750, 1})},
      {"equals like plus", false, rest, KeyEvent::chr('='), true, zoomed(z1)},
      {"plus at 5", false, zoomed({500, 500, 5}), KeyEvent::chr('+'), false, zoomed({500, 500, 5})},
      {"minus clamps", false, zoomed({875, 125, 2}), KeyEvent::chr('-'), true, zoomed({750, 250, 1})},
      {"minus to 0 recentres", false, zoomed(z1), KeyEvent::chr('-'), true, rest},
      {"minus at 0", false, rest, KeyEvent::chr('-'), false, rest},
      {"H at 0", false, rest, KeyEvent::chr('H'), false, rest},
      {"H", false, zoomed(z1), KeyEvent::chr('H'), true, zoomed({375, 500, 1})},
      {"L", false, zoomed(z1), KeyEvent::chr('L'), true, zoomed({625, 500, 1})},
      {"K", false, zoomed({500, 500, 3}), KeyEvent::chr('K'), true, zoomed({500, 469, 3})},
      {"J at the edge", false, zoomed({500, 750, 1}), KeyEvent::chr('J'), true, zoomed({500, 750, 1})},
      {"t", false, rest, KeyEvent::chr('t'), true, in_view(View::ChangedAreas)},
      {"t from swipe without markup", false, swipe, KeyEvent::chr('t'), true, rest},
      {"modifiers not looked at", false, rest, KeyEvent::chr('t', term::Mods::kControl), true, in_view(View::ChangedAreas)},
      {"b is not ours", false, rest, KeyEvent::chr('b'), false, rest},
      {"j is not ours", false, zoomed(z1), KeyEvent::chr('j'), false, zoomed(z1)},
      {"enter", false, rest, KeyEvent::key(KeyCode::Enter), false, rest},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh viewer, so nothing carries over from the one before. Three frames a
    // side give the animated cases moments 0 to 2.
    PictureViewer v = c.animated ? viewer(animation(1, 1, {10, 10, 10}), animation(1, 1, {10, 10, 10}))
                                 : viewer(still(solid(1, 1, {0, 0, 0, 255})), still(solid(1, 1, {0, 0, 0, 255})));
    set_state(v, c.from);
    EXPECT_EQ(v.handle_key(c.key), c.used) << c.what;
    EXPECT_EQ(state_of(v), c.to) << c.what;
  }
}

TEST(HandleKey, FourHsAtLevelOneStopAtTheEdge) {
  PictureViewer v = viewer(still(solid(1, 1, {0, 0, 0, 255})), still(solid(1, 1, {0, 0, 0, 255})));
  EXPECT_TRUE(v.handle_key(KeyEvent::chr('+')));
  EXPECT_EQ(v.zoom, (Zoom{500, 500, 1}));
  std::vector<std::uint16_t> xs;
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(v.handle_key(KeyEvent::chr('H')));
    xs.push_back(v.zoom.x);
  }
  // A step at level 1 is 125: 500, 375, 250, and there the left edge holds it. The key still
  // counts as used at the edge.
  EXPECT_EQ(xs, (std::vector<std::uint16_t>{375, 250, 250, 250}));
}

TEST(HandleKey, SpaceStartsTheClockNow) {
  PictureViewer v = viewer(std::nullopt, animation(1, 1, {10, 10}));
  // Passing the time in, instead of reading the real clock, lets the start be compared exactly.
  const Clock::time_point now = Clock::time_point{} + std::chrono::hours(5);
  EXPECT_TRUE(v.handle_key(KeyEvent::chr(' '), now));
  EXPECT_EQ(v.playback.playing_since, now);
}

TEST(HandleKey, TCyclesEveryViewInOrder) {
  PictureViewer v = viewer(still(solid(1, 1, {0, 0, 0, 255})), still(solid(1, 1, {0, 0, 0, 255})));
  std::vector<View> seen;
  // Without markup the cycle has five views and leaves out the text view; the sixth press shows
  // that it wraps.
  for (int i = 0; i < 6; ++i) {
    v.handle_key(KeyEvent::chr('t'));
    seen.push_back(v.mode);
  }
  EXPECT_EQ(seen, (std::vector<View>{View::ChangedAreas, View::Difference, View::Blend, View::Swipe,
                                     View::SideBySide, View::ChangedAreas}));
}

TEST(ZoomPan, StepsAQuarterWindowAndClamps) {
  struct Case {
    Zoom from;
    int dx, dy;
    Zoom to;
  };
  // A step is a quarter of the window, 1000 / 2^level / 4, rounded down: 125 at level 1, 62 at
  // level 2, 15 at level 4. At level 5 the centre stays within 15 to 985, so 984 + 7 stops at 985
  // and 16 - 7 at 15. Level 0 shows the whole picture and does not pan.
  for (const Case& c : std::vector<Case>{
           {{500, 500, 1}, -1, 0, {375, 500, 1}},
           {{250, 500, 1}, -1, 0, {250, 500, 1}},
           {{500, 500, 2}, 1, 1, {562, 562, 2}},
           {{984, 16, 5}, 1, -1, {985, 15, 5}},
           {{500, 500, 0}, 1, 1, {500, 500, 0}},
           {{500, 500, 4}, 0, -1, {500, 485, 4}},
       }) {
    EXPECT_EQ(c.from.pan(c.dx, c.dy), c.to) << c.from.x << "," << c.from.y << " level " << int(c.from.level);
  }
}

}  // namespace
}  // namespace tui::components::picture_viewer
