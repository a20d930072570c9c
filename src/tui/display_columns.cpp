/*
 * Walks a line character by character while tracking the display column, either to copy it with
 * tabs as spaces or to find the column of a byte offset. Both walks use tab_width and the same
 * character widths, so an offset's column agrees with the expanded text.
 */
#include "tui/display_columns.h"

#include "common/text_width.h"
#include "common/utf8_decode.h"

namespace tui::display_columns {

namespace {

// Between 1 and kTabStop: column 5 gives 3, and column 4, already on a stop, gives a full 4.
std::size_t tab_width(std::size_t column) { return kTabStop - column % kTabStop; }

}  // namespace

std::string expand_tabs(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  std::size_t column = 0;
  push_expanded(out, line, column);
  return out;
}

void push_expanded(std::string& out, std::string_view piece, std::size_t& column) {
  for (std::size_t pos = 0; pos < piece.size();) {
    if (piece[pos] == '\t') {
      const std::size_t n = tab_width(column);
      out.append(n, ' ');
      column += n;
      ++pos;
      continue;
    }
    const common::Decoded d = common::decode_utf8(piece, pos);
    out.append(piece.substr(pos, d.length));
    column += static_cast<std::size_t>(common::char_width(d.code_point));
    pos += d.length;
  }
}

std::size_t display_column(std::string_view line, std::size_t offset) {
  std::size_t column = 0;
  for (std::size_t pos = 0; pos < line.size() && pos < offset;) {
    if (line[pos] == '\t') {
      column += tab_width(column);
      ++pos;
      continue;
    }
    const common::Decoded d = common::decode_utf8(line, pos);
    // A character that the offset cuts through adds no width.
    if (pos + d.length > offset) break;
    column += static_cast<std::size_t>(common::char_width(d.code_point));
    pos += d.length;
  }
  return column;
}

}  // namespace tui::display_columns
