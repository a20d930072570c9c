/*
 * Splits the output width into two halves, takes each gutter out of its half, and gives up when
 * the narrower code column is below the limit.
 */
#include "tui/headless/side_by_side/geometry.h"

#include <algorithm>

#include "common/panic.h"

namespace tui::headless::side_by_side {

std::size_t gutter_digits(std::size_t lines) {
  std::size_t digits = 1;
  for (std::size_t n = std::max<std::size_t>(lines, 1); n >= 10; n /= 10) ++digits;
  common::check(digits < 65536, "a gutter width in range");
  return digits;
}

std::optional<Geometry> geometry(std::size_t width, std::size_t before_lines,
                                 std::size_t after_lines, bool automatic) {
  Geometry g;
  g.before_digits = gutter_digits(before_lines);
  g.after_digits = gutter_digits(after_lines);
  // Width 101 leaves 99, split into 49 and 50, so an odd column goes right. Widths up to 2 leave 0
  // instead of wrapping around.
  const std::size_t available = width > 2 ? width - 2 : 0;
  g.left_half = available / 2;
  g.right_half = available - g.left_half;
  auto code = [](std::size_t half, std::size_t digits) { return half > digits + 4 ? half - (digits + 4) : 0; };
  g.left_code = code(g.left_half, g.before_digits);
  g.right_code = code(g.right_half, g.after_digits);
  if (std::min(g.left_code, g.right_code) < (automatic ? 40u : 20u)) return std::nullopt;
  return g;
}

}  // namespace tui::headless::side_by_side
