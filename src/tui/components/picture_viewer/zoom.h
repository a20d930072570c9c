// Magnification and centre of a zoomed picture.
#pragma once

#include <cstdint>

namespace tui::components::picture_viewer {

inline constexpr std::uint8_t kMaxZoomLevel = 5;

struct Zoom {
  // Centre in thousandths of the picture's width and height.
  std::uint16_t x = 500;
  std::uint16_t y = 500;
  // The view shows 1 / 2^level of each dimension.
  std::uint8_t level = 0;

  // Centre coordinates kept far enough from the edges that the window stays
  // on the picture.
  Zoom clamped() const;
  // One step (a quarter of the window) left, right, up or down: dx and dy
  // are -1, 0 or +1.
  Zoom pan(int dx, int dy) const;

  friend bool operator==(const Zoom&, const Zoom&) = default;
};

// The zoomed window of one axis of `size` pixels: its first pixel and length.
struct Window {
  std::uint32_t start = 0;
  std::uint32_t length = 0;
  friend bool operator==(const Window&, const Window&) = default;
};
Window zoom_window(std::uint32_t size, std::uint16_t centre, std::uint8_t level);

}  // namespace tui::components::picture_viewer
