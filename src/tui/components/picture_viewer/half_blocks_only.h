// The process-wide switch that makes every picture draw in half blocks.
#pragma once

#include <atomic>

namespace tui::components::picture_viewer {

inline std::atomic<bool> HALF_BLOCKS_ONLY{false};

}  // namespace tui::components::picture_viewer
