/*
 * Keeps a zoom centre in range and turns it into a run of pixels on one axis.
 */
#include "tui/components/picture_viewer/zoom.h"

#include <algorithm>

namespace tui::components::picture_viewer {

namespace {

// Half the window is 500 / 2^level thousandths: level 2 allows 125 to 875, and level 0 only 500.
std::uint16_t clamp_centre(int c, std::uint8_t level) {
  const int half = 500 >> level;
  return static_cast<std::uint16_t>(std::clamp(c, half, 1000 - half));
}

}  // namespace

Zoom Zoom::clamped() const { return {clamp_centre(x, level), clamp_centre(y, level), level}; }

Zoom Zoom::pan(int dx, int dy) const {
  const int step = 250 >> level;
  return {clamp_centre(x + step * dx, level), clamp_centre(y + step * dy, level), level};
}

Window zoom_window(std::uint32_t size, std::uint16_t centre, std::uint8_t level) {
  if (level == 0 || size == 0) return {0, size};
  const std::uint64_t scale = std::uint64_t{1} << level;
  // Rounds up and keeps at least one pixel: size 10 at level 2 gives 3.
  const std::uint64_t length = std::max<std::uint64_t>((size + scale - 1) / scale, 1);
  // Signed, because a centre near 0 gives a negative start, which is then raised to 0. For size
  // 10, level 2 and centre 875 it is 8 - 1 = 7, the last start that fits.
  const std::int64_t wanted = static_cast<std::int64_t>(std::uint64_t{centre} * size / 1000) -
                              static_cast<std::int64_t>(length / 2);
  const std::int64_t start = std::min<std::int64_t>(std::max<std::int64_t>(wanted, 0),
                                                    static_cast<std::int64_t>(size - length));
  return {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(length)};
}

}  // namespace tui::components::picture_viewer
