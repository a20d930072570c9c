// Playing a timeline: how long each moment shows and how far the clock
// moves between two drawings.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "diff/picture/frames.h"
#include "tui/components/picture_viewer/timeline.h"

namespace tui::components::picture_viewer {

using Clock = std::chrono::steady_clock;

// Milliseconds the moment shows: the after frame's delay, else the before
// frame's, else 100; stills and delays under 20 ms count 100.
std::uint32_t moment_delay_ms(const Moment& moment, const diff::picture::Frames* before,
                              const diff::picture::Frames* after);

struct Playback {
  std::size_t current = 0;
  std::optional<Clock::time_point> playing_since;  // absent while paused
};

// Moves on by every delay that has passed by `now`, at most one whole cycle;
// after a whole cycle the clock restarts at `now`.
void advance(Playback& playback, const std::vector<Moment>& moments, const diff::picture::Frames* before,
             const diff::picture::Frames* after, Clock::time_point now);

}  // namespace tui::components::picture_viewer
