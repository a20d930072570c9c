/*
 * Checks the path from a comparison to running playback in three stages: the moments timeline
 * builds, the delay each moment gets, and how advance moves through them as time passes. Most
 * cases sit in tables whose rows hold input and expected result together. The playback tests use a
 * fixed start time and pass the current time in, so nothing waits on a real clock.
 */
#include "tui/components/picture_viewer/timeline.h"

#include <gtest/gtest.h>

#include "tui/components/picture_viewer/clock.h"
#include "testing/picture_fixtures.h"

namespace tui::components::picture_viewer {
namespace {

namespace dp = diff::picture;
using namespace std::chrono_literals;
using test_support::pictures::solid;

constexpr auto kNone = std::nullopt;

TEST(Timeline, FollowsTheComparisonKind) {
  const dp::Region r{3, 1, 2, 3, 4};
  struct Case {
    const char* what;
    dp::Comparison comparison;
    std::size_t before, after;
    std::vector<Moment> moments;
  };
  // In the frames row the steps use up exactly the counts given: 2 + 1 + 1 + 1 = 5 frames before
  // and 2 + 1 + 2 + 1 = 6 after. Moments without a partner keep one side empty.
  const std::vector<Case> cases = {
      {"two stills", dp::Pixels{3, 12, {r}}, 1, 1, {{0, 0, {r}, ""}}},
      {"added still", dp::OneSided{}, 0, 1, {{kNone, 0, {}, ""}}},
      {"removed animation", dp::OneSided{}, 3, 0, {{0, kNone, {}, ""}, {1, kNone, {}, ""}, {2, kNone, {}, ""}}},
      {"resized, shorter before", dp::Resized{}, 1, 3, {{0, 0, {}, ""}, {kNone, 1, {}, ""}, {kNone, 2, {}, ""}}},
      {"frames",
       dp::FrameComparison{{dp::SameFrames{0, 0, 2}, dp::ChangedFrame{2, 2, 5, {r}}, dp::InsertedFrames{3, 2},
                            dp::DeletedFrames{3, 1}, dp::SameFrames{4, 5, 1}}},
       5, 6,
       {{0, 0, {}, ""},
        {1, 1, {}, ""},
        {2, 2, {r}, "changed"},
        {kNone, 3, {}, "added"},
        {kNone, 4, {}, "added"},
        {3, kNone, {}, "removed"},
        {4, 5, {}, ""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(timeline(c.comparison, c.before, c.after), c.moments) << c.what;
}

// Builds one 1x1 frame per delay, with the index as its red value so that the frames differ from
// each other.
dp::Frames animation(std::vector<std::uint32_t> delays) {
  std::vector<std::pair<dp::Rgba, std::uint32_t>> frames;
  for (std::size_t i = 0; i < delays.size(); ++i) {
    frames.emplace_back(solid(1, 1, {static_cast<std::uint8_t>(i), 0, 0, 255}), delays[i]);
  }
  return *dp::Frames::from_frames(std::move(frames));
}

TEST(MomentDelay, AfterFrameFirstThenBeforeStillsAndShortDelaysCount100) {
  const dp::Frames before = animation({300, 40});
  const dp::Frames after = animation({70, 19, 20});
  const dp::Frames still = dp::Frames::still(solid(1, 1, {0, 0, 0, 255}));
  struct Case {
    Moment moment;
    const dp::Frames* before;
    const dp::Frames* after;
    std::uint32_t delay;
  };
  for (const Case& c : std::vector<Case>{
           {{0, 0, {}, ""}, &before, &after, 70},
           {{0, kNone, {}, ""}, &before, &after, 300},
           {{kNone, 1, {}, ""}, &before, &after, 100},  // 19 ms
           {{kNone, 2, {}, ""}, &before, &after, 20},
           {{1, 9, {}, ""}, &before, &after, 20},        // clamped to the last frame
           {{1, 0, {}, ""}, &before, nullptr, 40},       // no after frames at all
           {{0, 0, {}, ""}, &still, &still, 100},
           {{kNone, kNone, {}, ""}, &before, &after, 100},
       }) {
    EXPECT_EQ(moment_delay_ms(c.moment, c.before, c.after), c.delay);
  }
}

// With delays of 100, 200 and 300 ms, 299 ms uses up the first delay and leaves 199, one short of
// the second. So the moment is 1 and playing_since moves on by the 100 ms used, which keeps the
// remainder for the next call.
TEST(Advance, MovesByEachDelayPassedAndLoops) {
  const dp::Frames after = animation({100, 200, 300});
  const std::vector<Moment> moments = timeline(dp::OneSided{}, 0, 3);
  const Clock::time_point t0{};
  struct Case {
    std::size_t from;
    Clock::duration elapsed;
    std::size_t to;
    Clock::duration since;  // playing_since after, from t0
  };
  // In the last row index 7 ends at 2, which is 8 modulo 3; an index clamped to 2 before stepping
  // would have ended at 0.
  for (const Case& c : std::vector<Case>{
           {0, 99ms, 0, 0ms},
           {0, 100ms, 1, 100ms},
           {0, 299ms, 1, 100ms},
           {0, 300ms, 2, 300ms},
           {2, 350ms, 0, 300ms},  // past the last moment back to the first
           {7, 350ms, 2, 300ms},  // an unclamped index reads the last moment
       }) {
    Playback p{c.from, t0};
    advance(p, moments, nullptr, &after, t0 + c.elapsed);
    EXPECT_EQ(p.current, c.to) << c.from << " " << c.elapsed.count();
    EXPECT_EQ(*p.playing_since - t0, c.since) << c.from << " " << c.elapsed.count();
  }
  // A clock that went backwards moves nothing.
  Playback p{1, t0 + 1s};
  advance(p, moments, nullptr, &after, t0);
  EXPECT_EQ(p.current, 1u);
  // Paused: nothing moves.
  Playback paused{1, std::nullopt};
  advance(paused, moments, nullptr, &after, t0 + 1h);
  EXPECT_EQ(paused.current, 1u);
  EXPECT_FALSE(paused.playing_since);
}

TEST(Advance, AfterALongStallAtMostOneCycleThenTheClockRestarts) {
  // Zero delays play at 100 ms a moment.
  const dp::Frames after = animation({0, 0, 0});
  const std::vector<Moment> moments = timeline(dp::OneSided{}, 0, 3);
  const Clock::time_point t0{};
  // From moment 1, 250 ms pass two delays, 1 to 2 and 2 to 0, and 50 ms stay over.
  Playback p{1, t0};
  advance(p, moments, nullptr, &after, t0 + 250ms);
  EXPECT_EQ(p.current, 0u);
  EXPECT_EQ(*p.playing_since - t0, 200ms);
  // Playing out the whole hour would take (3,600,000 - 200) / 100 = 35,998 steps and end on moment
  // 1. Expecting moment 0 and a start equal to the current time shows that the stall was cut
  // short.
  advance(p, moments, nullptr, &after, t0 + 1h);
  EXPECT_EQ(p.current, 0u);
  EXPECT_EQ(*p.playing_since, t0 + 1h);
}

}  // namespace
}  // namespace tui::components::picture_viewer
