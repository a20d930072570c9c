// Ranges of a text in (line, byte column) positions.
#pragma once

#include <compare>
#include <cstddef>

namespace diff::text_range {

// Lines count from 0, columns are byte offsets within the line, the end is
// exclusive; an end at column 0 of a line ends with the previous line feed.
struct TextRange {
  std::size_t start_line = 0;
  std::size_t start_column = 0;
  std::size_t end_line = 0;
  std::size_t end_column = 0;

  friend bool operator==(const TextRange&, const TextRange&) = default;
};

}  // namespace diff::text_range
