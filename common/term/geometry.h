// Rectangles, positions and sizes in terminal cells.
#pragma once

#include <algorithm>
#include <cstdint>

namespace term {

struct Position {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  friend constexpr bool operator==(const Position&, const Position&) = default;
};

struct Size {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  friend constexpr bool operator==(const Size&, const Size&) = default;
};

// Half-open on both axes: unless saturated, right() and bottom() are the first column and row
// outside. x 2 and width 3 cover columns 2 to 4, and right() is 5.
struct Rect {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;

  // Edges saturate, so a rectangle near 65535 never wraps round.
  constexpr std::uint16_t right() const {
    // The sum is made in unsigned, then capped: 65530 + 10 gives 65535, not 4.
    return static_cast<std::uint16_t>(std::min<unsigned>(x + unsigned{width}, 0xFFFF));
  }
  constexpr std::uint16_t bottom() const {
    return static_cast<std::uint16_t>(std::min<unsigned>(y + unsigned{height}, 0xFFFF));
  }
  constexpr bool empty() const { return width == 0 || height == 0; }
  // Widened first: 300 by 300 is 90,000, more than 16 bits hold.
  constexpr unsigned area() const { return unsigned{width} * height; }
  constexpr bool contains(Position p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }

  constexpr Rect intersection(const Rect& o) const {
    const std::uint16_t x1 = std::max(x, o.x), y1 = std::max(y, o.y);
    const std::uint16_t x2 = std::min(right(), o.right()), y2 = std::min(bottom(), o.bottom());
    // Also taken when the two only touch. It must come before the subtraction, which would wrap
    // for rectangles that lie apart.
    if (x2 <= x1 || y2 <= y1) return Rect{x1, y1, 0, 0};
    return Rect{x1, y1, static_cast<std::uint16_t>(x2 - x1), static_cast<std::uint16_t>(y2 - y1)};
  }

  // `margin` cells in from every side; empty when nothing is left.
  constexpr Rect inner(std::uint16_t margin) const {
    // Width 5 and margin 2 leave 1 column and width 4 leaves 0; width 3 would go negative without
    // this test.
    if (unsigned{width} < 2u * margin || unsigned{height} < 2u * margin) return Rect{x, y, 0, 0};
    return Rect{static_cast<std::uint16_t>(x + margin), static_cast<std::uint16_t>(y + margin),
                static_cast<std::uint16_t>(width - 2 * margin), static_cast<std::uint16_t>(height - 2 * margin)};
  }

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace term
