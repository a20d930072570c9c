/*
 * Draws text into an area, one buffer row at a time. Rendering paints the background and frame,
 * then either wraps a line into rows or cuts it at the edges, and hands each visible row to a
 * helper that aligns and draws it. Vertical scrolling counts rows after wrapping, so one line can
 * be partly scrolled away.
 */
#include "common/term/paragraph.h"

namespace term {

namespace {

// Other graphemes, such as a no-break space, are part of a word and offer no place to break.
bool blank(const Grapheme& g) { return g.symbol == " " || g.symbol == "\u3000"; }

unsigned width_of(const std::vector<Grapheme>& row) {
  unsigned w = 0;
  for (const Grapheme& g : row) w += static_cast<unsigned>(g.width);
  return w;
}

void draw_row(Buffer& buffer, Rect area, std::uint16_t y, const std::vector<Grapheme>& row, Alignment alignment) {
  const unsigned w = width_of(row);
  unsigned offset = 0;
  if (w < area.width) {
    if (alignment == Alignment::Center) offset = (area.width - w) / 2;
    if (alignment == Alignment::Right) offset = area.width - w;
  }
  unsigned x = area.x + offset;
  for (const Grapheme& g : row) {
    // Stops before a grapheme that would not fit whole, so a wide one is never drawn across the
    // right edge.
    if (x + static_cast<unsigned>(g.width) > area.right()) break;
    buffer.set_string(static_cast<std::uint16_t>(x), y, g.symbol, g.style);
    x += static_cast<unsigned>(g.width);
  }
}

}  // namespace

std::vector<std::vector<Grapheme>> wrap_line(const Line& line, std::uint16_t width, bool trim) {
  std::vector<std::vector<Grapheme>> rows;
  std::vector<Grapheme> cur;
  unsigned cur_w = 0;
  std::size_t brk = 0;  // cur may break after this many graphemes
  for (Grapheme& g : graphemes(line)) {
    const bool ws = blank(g);
    if (trim && cur.empty() && ws) continue;
    // Dropped, as no row could hold it; the loop below relies on this to end once the row is
    // empty.
    if (static_cast<unsigned>(g.width) > width) continue;
    if (ws && cur_w + static_cast<unsigned>(g.width) > width) {
      // The blank a row breaks at belongs to neither row.
      rows.push_back(std::move(cur));
      cur.clear();
      cur_w = 0;
      brk = 0;
      continue;
    }
    while (cur_w + static_cast<unsigned>(g.width) > width) {
      std::vector<Grapheme> carry;
      // Carries the unfinished word to the next row. "aa bbb" at width 4 overflows at the second b
      // with a break after 3, giving "aa " and "bbb". Without a usable break the row is pushed
      // whole: "abcdef" becomes "abcd" and "ef".
      if (brk > 0 && brk < cur.size()) carry.assign(cur.begin() + static_cast<long>(brk), cur.end());
      cur.resize(cur.size() - carry.size());
      rows.push_back(std::move(cur));
      cur = std::move(carry);
      cur_w = width_of(cur);
      brk = 0;
    }
    cur_w += static_cast<unsigned>(g.width);
    cur.push_back(std::move(g));
    if (ws) brk = cur.size();
  }
  // Pushed even when empty, so an empty line still takes up one row.
  rows.push_back(std::move(cur));
  return rows;
}

void Paragraph::render(Rect area, Buffer& buffer) const {
  area = area.intersection(buffer.area());
  if (area.empty()) return;
  buffer.set_style(area, style);
  Rect inner = area;
  if (block) {
    block->render(area, buffer);
    inner = block->inner(area);
  }
  if (inner.empty()) return;
  // Shared by all lines and used up row by row, so rows scrolled away do not advance y.
  unsigned skip = scroll_y;
  std::uint16_t y = inner.y;
  for (const Line& line : text.lines) {
    if (y >= inner.bottom()) break;
    Line styled = line;
    // The line's style is laid over the text's.
    styled.style = text.style.patched(line.style);
    const Alignment a = line.alignment.value_or(alignment);
    if (wrap) {
      for (const auto& row : wrap_line(styled, inner.width, wrap->trim)) {
        if (skip > 0) {
          --skip;
          continue;
        }
        if (y >= inner.bottom()) break;
        draw_row(buffer, inner, y++, row, a);
      }
      continue;
    }
    if (skip > 0) {
      --skip;
      continue;
    }
    std::vector<Grapheme> row;
    unsigned col = 0;
    for (Grapheme& g : graphemes(styled)) {
      // A wide character cut by the left edge is not shown in part.
      const unsigned w = static_cast<unsigned>(g.width);
      if (col >= scroll_x) row.push_back(std::move(g));
      col += w;
    }
    draw_row(buffer, inner, y++, row, a);
  }
}

}  // namespace term
