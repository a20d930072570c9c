// (row, byte column) positions as the range painters step through texts.
#pragma once

#include <compare>
#include <cstddef>
#include <span>
#include <string_view>

#include <tree_sitter/api.h>

#include "diff/text_range.h"

namespace diff::text {

struct Position {
  std::size_t row = 0;
  std::size_t column = 0;
  friend auto operator<=>(const Position&, const Position&) = default;
};

inline Position start_of(const text_range::TextRange& r) { return {r.start_line, r.start_column}; }
inline Position end_of(const text_range::TextRange& r) { return {r.end_line, r.end_column}; }
inline Position start_position(TSNode node) {
  const TSPoint p = ts_node_start_point(node);
  return {p.row, p.column};
}
inline Position end_position(TSNode node) {
  const TSPoint p = ts_node_end_point(node);
  return {p.row, p.column};
}
inline text_range::TextRange range_of(Position start, Position end) {
  return {start.row, start.column, end.row, end.column};
}

// Past every byte of `bytes`: a line feed goes to the next row's column 0.
Position advance(Position from, std::string_view bytes);

// An end at the end of its row moves to the next row's column 0, so that
// ranges reaching a line's end include its line feed. Rows past
// `row_lengths` are left as they are.
inline Position normalize_end(Position end, std::span<const std::size_t> row_lengths) {
  if (end.row < row_lengths.size() && end.column == row_lengths[end.row]) return {end.row + 1, 0};
  return end;
}

}  // namespace diff::text
