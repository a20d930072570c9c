// How the output width is split into the two columns.
#pragma once

#include <cstddef>
#include <optional>

namespace tui::headless::side_by_side {

struct Geometry {
  std::size_t left_half = 0;
  std::size_t right_half = 0;
  std::size_t before_digits = 0;  // gutter width of each side
  std::size_t after_digits = 0;
  std::size_t left_code = 0;  // columns left for code in each column
  std::size_t right_code = 0;
};

// Decimal digits of the larger of `lines` and 1.
std::size_t gutter_digits(std::size_t lines);

// The columns for a width, or nothing when code would get fewer than 20
// columns (40 in the automatic layout). The separator and the right
// column's leading space take the two columns outside the halves.
std::optional<Geometry> geometry(std::size_t width, std::size_t before_lines,
                                 std::size_t after_lines, bool automatic);

}  // namespace tui::headless::side_by_side
