/*
 * Draws a table top to bottom inside the clipped area: style, then block, then header and rows
 * through one lambda. The lambda shares the running y, so a row that starts below the inner area
 * is dropped.
 */
#include "common/term/table.h"

namespace term {

void Table::render(Rect area, Buffer& buffer) const {
  area = area.intersection(buffer.area());
  if (area.empty()) return;
  buffer.set_style(area, style);
  Rect inner = area;
  if (block) {
    block->render(area, buffer);
    inner = block->inner(area);
  }
  if (inner.empty() || widths.empty()) return;
  const unsigned gaps = column_spacing * static_cast<unsigned>(widths.size() - 1);
  const unsigned room = inner.width > gaps ? inner.width - gaps : 0;
  const std::vector<Rect> columns =
      split(Rect{0, 0, static_cast<std::uint16_t>(room), 1}, Direction::Horizontal, widths);

  unsigned y = inner.y;
  const auto draw = [&](const Row& row) {
    if (y >= inner.bottom()) return;
    buffer.set_style(Rect{inner.x, static_cast<std::uint16_t>(y), inner.width, 1}, row.style);
    for (std::size_t c = 0; c < columns.size() && c < row.cells.size(); ++c) {
      // split() laid the columns out without gaps, so they are added here: with inner.x 2, a first
      // column 3 wide and spacing 1, column 1 starts at 6.
      const unsigned x = inner.x + columns[c].x + c * column_spacing;
      if (x >= inner.right()) break;
      buffer.set_line(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), row.cells[c], columns[c].width);
    }
    y += 1u + row.bottom_margin;
  };
  if (header) draw(*header);
  for (const Row& row : rows) draw(row);
}

}  // namespace term
