/*
 * Turns line and column positions into byte offsets through a table of line starts, and uses them
 * to test whether just whitespace separates two ranges.
 */
#include "diff/text_range.h"

#include <utility>

#include "common/slice.h"
#include "common/utf8.h"

namespace diff::text_range {

SourceText::SourceText(std::string_view text) : text(text) {
  line_starts.push_back(0);
  for (std::size_t p = text.find('\n'); p != std::string_view::npos; p = text.find('\n', p + 1))
    line_starts.push_back(p + 1);
}

std::optional<std::size_t> SourceText::offset_of(std::size_t line, std::size_t column) const {
  if (line == line_starts.size() && column == 0) return text.size();
  if (line >= line_starts.size()) return std::nullopt;
  std::size_t line_end = line + 1 < line_starts.size() ? line_starts[line + 1] - 1 : text.size();
  std::size_t start = line_starts[line];
  if (column > line_end - start) return std::nullopt;
  std::size_t offset = start + column;
  if (!common::is_char_boundary(text, offset)) return std::nullopt;
  return offset;
}

bool TextRange::can_extend_with_whitespace(const TextRange& a, const TextRange& b,
                                           const SourceText& source) {
  using Pos = std::pair<std::size_t, std::size_t>;
  const Pos a_start{a.start_line, a.start_column}, a_end{a.end_line, a.end_column};
  const Pos b_start{b.start_line, b.start_column}, b_end{b.end_line, b.end_column};
  if (a_start == b_end || a_end == b_start) return true;
  Pos gap_start = a_end, gap_end = b_start;
  // Here b starts before a ends: either b lies wholly before a, and the gap runs from b's end to
  // a's start, or they overlap.
  if (a_end > b_start) {
    if (a_start < b_end) return false;  // overlap
    gap_start = b_end;
    gap_end = a_start;
  }
  auto from = source.offset_of(gap_start.first, gap_start.second);
  auto to = source.offset_of(gap_end.first, gap_end.second);
  if (!from || !to) return false;
  // A gap without bytes has nothing to test, and the slice below needs its bounds in order.
  if (*from >= *to) return true;
  return common::is_all_white_space(common::slice(source.text, *from, *to));
}

}  // namespace diff::text_range
