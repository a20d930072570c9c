// The moments an animation pair is played along: which frame of each side
// shows at each step, and what changed there.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "diff/picture/comparison.h"

namespace tui::components::picture_viewer {

struct Moment {
  std::optional<std::size_t> before;
  std::optional<std::size_t> after;
  std::vector<diff::picture::Region> regions;
  // "", "added", "removed" or "changed".
  std::string label;
  friend bool operator==(const Moment&, const Moment&) = default;
};

// Frame counts are 0 for an absent side, 1 for a still.
std::vector<Moment> timeline(const diff::picture::Comparison& comparison, std::size_t before_frames,
                             std::size_t after_frames);

}  // namespace tui::components::picture_viewer
