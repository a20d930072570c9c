/*
 * Steps a playback through its moments according to the time that has passed. Each delay is read
 * from the animation frame the moment points at. playing_since moves forward by whole delays
 * instead of jumping to now, so time left over counts towards the next moment.
 */
#include "tui/components/picture_viewer/clock.h"

#include <algorithm>

namespace tui::components::picture_viewer {

namespace {

constexpr std::uint32_t kDefaultDelayMs = 100;
// Shorter delays are what broken encoders write; players show them slowly.
constexpr std::uint32_t kShortestDelayMs = 20;

std::optional<std::uint32_t> frame_delay(const diff::picture::Frames* frames, std::optional<std::size_t> index) {
  if (!frames || !index) return std::nullopt;
  const auto* animation = frames->animation();
  if (!animation || animation->empty()) return kDefaultDelayMs;
  // An index past the end reads the last frame's delay.
  const std::uint32_t delay = (*animation)[std::min(*index, animation->size() - 1)].delay_ms;
  return delay < kShortestDelayMs ? kDefaultDelayMs : delay;
}

}  // namespace

std::uint32_t moment_delay_ms(const Moment& moment, const diff::picture::Frames* before,
                              const diff::picture::Frames* after) {
  if (auto d = frame_delay(after, moment.after)) return *d;
  if (auto d = frame_delay(before, moment.before)) return *d;
  return kDefaultDelayMs;
}

// With three moments of 100 ms and 250 ms elapsed, current moves on by two and 50 ms stay on the
// clock.
void advance(Playback& playback, const std::vector<Moment>& moments, const diff::picture::Frames* before,
             const diff::picture::Frames* after, Clock::time_point now) {
  if (!playback.playing_since || moments.empty()) return;
  const std::size_t n = moments.size();
  std::size_t steps = 0;
  while (steps < n) {
    // A start time later than now counts as no time passed.
    const auto elapsed = std::max(now - *playback.playing_since, Clock::duration::zero());
    const Moment& m = moments[std::min(playback.current, n - 1)];
    const std::chrono::milliseconds delay(moment_delay_ms(m, before, after));
    if (elapsed < delay) break;
    *playback.playing_since += delay;
    playback.current = (playback.current + 1) % n;
    ++steps;
  }
  if (steps == n) playback.playing_since = now;
}

}  // namespace tui::components::picture_viewer
