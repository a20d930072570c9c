// Line and column positions over a text, and the whitespace test the range
// painter uses to join neighbouring ranges.
#pragma once

#include <compare>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace diff::text_range {

struct SourceText {
  // 0, then the offset after every line feed; a text ending in a line feed
  // has a last entry equal to its length.
  std::vector<std::size_t> line_starts;
  std::string_view text;

  explicit SourceText(std::string_view text);

  // The byte offset of (line, column), or nothing when the position is past
  // its line, past the last line or inside a character. (line count, 0) is
  // the end of the text.
  std::optional<std::size_t> offset_of(std::size_t line, std::size_t column) const;
};

// Lines from 0; columns are byte offsets within the line; the end is
// exclusive. Ranges order by start, then end, line before column.
struct TextRange {
  std::size_t start_line = 0;
  std::size_t start_column = 0;
  std::size_t end_line = 0;
  std::size_t end_column = 0;

  friend auto operator<=>(const TextRange&, const TextRange&) = default;

  // Whether a and b may be painted as one range because only whitespace
  // lies between them.
  static bool can_extend_with_whitespace(const TextRange& a, const TextRange& b,
                                         const SourceText& source);
};

}  // namespace diff::text_range
