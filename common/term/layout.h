// Splitting a rectangle into rows or columns by constraints.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/term/geometry.h"

namespace term {

enum class Direction { Vertical, Horizontal };

struct Constraint {
  enum class Kind { Length, Min, Percentage };
  Kind kind;
  std::uint16_t value;

  static constexpr Constraint length(std::uint16_t n) { return {Kind::Length, n}; }
  static constexpr Constraint min(std::uint16_t n) { return {Kind::Min, n}; }
  static constexpr Constraint percentage(std::uint16_t p) { return {Kind::Percentage, p}; }
};

// Lengths are exact and percentages are of the whole, rounded down; what is
// left goes to the Min constraints (the first takes the odd cells), or to the
// last part when there is none. When the parts do not fit, they give way
// from the last one back.
std::vector<Rect> split(Rect area, Direction direction, std::span<const Constraint> constraints);

inline std::vector<Rect> split(Rect area, Direction direction, std::initializer_list<Constraint> constraints) {
  return split(area, direction, std::span<const Constraint>(constraints.begin(), constraints.size()));
}

}  // namespace term
