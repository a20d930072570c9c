// Line information of a tree diff for putting matched lines on one row
// without crossings: a class per line, and the line pairs matched in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <variant>
#include <vector>

namespace tui::headless::alignment {

// The line holds a leaf that is anchored in place.
struct Matched {
  friend bool operator==(Matched, Matched) = default;
};
// The line holds a leaf whose partner is not anchored; `other_row` is the
// row on the other side where that partner starts.
struct Moved {
  std::size_t other_row = 0;
  friend bool operator==(Moved, Moved) = default;
};
// The line holds only leaves without a partner.
struct Unmatched {
  friend bool operator==(Unmatched, Unmatched) = default;
};
// No non-empty leaf touches the line.
struct Blank {
  friend bool operator==(Blank, Blank) = default;
};

// Alternatives in order of strength, strongest first.
using LineClass = std::variant<Matched, Moved, Unmatched, Blank>;

struct LinePair {
  std::size_t before_row = 0;
  std::size_t after_row = 0;
  // Anchored leaves that produced the pair.
  std::uint32_t support = 0;
  friend auto operator<=>(const LinePair&, const LinePair&) = default;
};

struct NodeLines {
  // Sorted by (before row, after row), no pair twice.
  std::vector<LinePair> line_pairs;
  std::vector<LineClass> before_classes;
  std::vector<LineClass> after_classes;
  friend bool operator==(const NodeLines&, const NodeLines&) = default;
};

}  // namespace tui::headless::alignment
