/*
 * Writes range matches as debug text and fits ranges that may reach past a text onto positions
 * that exist in it.
 */
#include "diff/text/range_match.h"

#include <algorithm>
#include <utility>

namespace diff::text::render_options {

std::string_view operation_name(TextOperation op) {
  switch (op) {
    case TextOperation::NotYetSet: return "NotYetSet";
    case TextOperation::Identical: return "Identical";
    case TextOperation::Move: return "Move";
    case TextOperation::Update: return "Update";
    case TextOperation::Insert: return "Insert";
    case TextOperation::Delete: return "Delete";
  }
  // Reached only by a value that is none of the enumerators.
  return "NotYetSet";
}

std::string debug_string(const text_range::TextRange& range) {
  return fmt::format("TextRange {{ start_row: {}, start_column: {}, end_row: {}, end_column: {} }}",
                     range.start_line, range.start_column, range.end_line, range.end_column);
}

std::string debug_string(const RangeMatch& match) {
  return fmt::format("RangeMatch {{ source: {}, destination: {}, operation: {} }}",
                     debug_string(match.source), debug_string(match.destination),
                     operation_name(match.operation));
}

text_range::TextRange clamp_to_text(const text_range::TextRange& range,
                                    const text_range::SourceText& text) {
  const auto& starts = text.line_starts;
  // There has to be at least one line start, or the subtraction would wrap around.
  const std::size_t last = starts.size() - 1;
  auto clamp = [&](std::size_t row, std::size_t column) -> std::pair<std::size_t, std::size_t> {
    if (row > last) return {last, text.text.size() - starts[last]};
    // Taking off 1 keeps the line feed outside the row. For "ab\ncd" with starts 0 and 3, row 0
    // ends at column 2, and row 2 becomes (1, 2).
    std::size_t end = row < last ? starts[row + 1] - 1 : text.text.size();
    return {row, std::min(column, end - starts[row])};
  };
  auto start = clamp(range.start_line, range.start_column);
  // Pairs compare by row and then column, which is the order of positions in a text.
  auto end = std::max(start, clamp(range.end_line, range.end_column));
  return {start.first, start.second, end.first, end.second};
}

}  // namespace diff::text::render_options
