/*
 * Breaks styled pieces into screen rows by filling one open row at a time, closing it when the
 * next character would pass the width or the logical line ends. A mark is answered with the index
 * the open row will get, and the unmarked form runs the same code with no marks.
 */
#include "ui/line/wrap.h"

namespace ui::line::item {

std::vector<term::Line> wrap_line_marked(const std::vector<LogicalLine>& lines,
                                         const std::vector<std::vector<bool>>& marks,
                                         std::uint16_t width, std::vector<std::size_t>& mark_rows) {
  std::vector<term::Line> rows;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    term::Line row;
    std::size_t used = 0;
    for (std::size_t pi = 0; pi < lines[li].size(); ++pi) {
      const Piece& piece = lines[li][pi];
      const bool marked = li < marks.size() && pi < marks[li].size() && marks[li][pi];
      // Measured as the buffer will draw it, so rows never overflow.
      const auto cells = term::graphemes(term::Line(std::vector<term::Span>{piece}));
      std::size_t w = 0;
      for (const auto& g : cells) w += static_cast<std::size_t>(g.width);
      if (used + w <= width) {
        // The open row is not in `rows` yet, so the present size is the index it will get.
        if (marked) mark_rows.push_back(rows.size());
        row.spans.push_back(piece);
        used += w;
        continue;
      }
      std::string gathered;
      bool first = true;
      for (const auto& g : cells) {
        // At width 4 with `ab` placed, `cdef` leaves `cd` on this row and `ef` on the next. On a
        // full row the break comes before the first character, so the mark is taken after this
        // test.
        if (used + static_cast<std::size_t>(g.width) > width) {
          row.spans.emplace_back(std::move(gathered), piece.style);
          gathered.clear();
          rows.push_back(std::move(row));
          row = term::Line();
          used = 0;
        }
        if (first && marked) mark_rows.push_back(rows.size());
        first = false;
        gathered += g.symbol;
        used += static_cast<std::size_t>(g.width);
      }
      if (first && marked) mark_rows.push_back(rows.size());
      row.spans.emplace_back(std::move(gathered), piece.style);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<term::Line> wrap_line(const std::vector<LogicalLine>& lines, std::uint16_t width) {
  std::vector<std::size_t> unused;
  return wrap_line_marked(lines, {}, width, unused);
}

}  // namespace ui::line::item
