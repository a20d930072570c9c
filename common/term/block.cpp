/*
 * Draws a frame into a cell buffer and works out the area left inside it. render clips to the
 * buffer, then paints in layers, each over the last: the style, the sides, the corners, the title.
 * inner gives up a row or column for the same sides and title, but starts from the area as given,
 * unclipped.
 */
#include "common/term/block.h"

#include <algorithm>

namespace term {

namespace {

struct Glyphs {
  const char* horizontal;
  const char* vertical;
  const char* top_left;
  const char* top_right;
  const char* bottom_left;
  const char* bottom_right;
};

constexpr Glyphs kPlain{"─", "│", "┌", "┐", "└", "┘"};
constexpr Glyphs kRounded{"─", "│", "╭", "╮", "╰", "╯"};

}  // namespace

Rect Block::inner(Rect area) const {
  Rect r = area;
  const auto shrink_left = [&r] {
    if (r.width > 0) { ++r.x; --r.width; }
  };
  const auto shrink_top = [&r] {
    if (r.height > 0) { ++r.y; --r.height; }
  };
  // All four sides turn 10x4 at (0, 0) into 8x2 at (1, 1). With a width of 1 the left side takes
  // the only column and the right finds none, so no size drops below zero.
  if (borders & Borders::kLeft) shrink_left();
  // A title and a top border share one row, so together they still cost only one.
  if ((borders & Borders::kTop) || title) shrink_top();
  if ((borders & Borders::kRight) && r.width > 0) --r.width;
  if ((borders & Borders::kBottom) && r.height > 0) --r.height;
  return r;
}

void Block::render(Rect area, Buffer& buffer) const {
  area = area.intersection(buffer.area());
  if (area.empty()) return;
  buffer.set_style(area, style);
  const Glyphs& g = border_type == BorderType::Rounded ? kRounded : kPlain;
  const Style bs = style.patched(border_style);
  // right and bottom are the last cells inside the area; the empty check above keeps the
  // subtraction valid.
  const std::uint16_t left = area.x, right = static_cast<std::uint16_t>(area.right() - 1);
  const std::uint16_t top = area.y, bottom = static_cast<std::uint16_t>(area.bottom() - 1);
  if (borders & Borders::kTop)
    for (std::uint16_t x = left; x <= right; ++x) buffer.set_string(x, top, g.horizontal, bs);
  if (borders & Borders::kBottom)
    for (std::uint16_t x = left; x <= right; ++x) buffer.set_string(x, bottom, g.horizontal, bs);
  if (borders & Borders::kLeft)
    for (std::uint16_t y = top; y <= bottom; ++y) buffer.set_string(left, y, g.vertical, bs);
  if (borders & Borders::kRight)
    for (std::uint16_t y = top; y <= bottom; ++y) buffer.set_string(right, y, g.vertical, bs);
  // A corner glyph needs both of its sides; with only one, that side's line runs on through the
  // corner cell.
  const auto corner = [&](std::uint8_t sides, std::uint16_t x, std::uint16_t y, const char* glyph) {
    if ((borders & sides) == sides) buffer.set_string(x, y, glyph, bs);
  };
  corner(Borders::kTop | Borders::kLeft, left, top, g.top_left);
  corner(Borders::kTop | Borders::kRight, right, top, g.top_right);
  corner(Borders::kBottom | Borders::kLeft, left, bottom, g.bottom_left);
  corner(Borders::kBottom | Borders::kRight, right, bottom, g.bottom_right);

  if (!title) return;
  const unsigned lpad = (borders & Borders::kLeft) ? 1 : 0;
  const unsigned rpad = (borders & Borders::kRight) ? 1 : 0;
  if (area.width <= lpad + rpad) return;
  const unsigned room = area.width - lpad - rpad;
  // Capped at the room, so that the offsets below cannot go negative. For a 20-wide area with both
  // sides, room is 18: a title 5 wide starts at offset 6 when centred and 13 when right-aligned.
  const unsigned width = static_cast<unsigned>(std::min<std::size_t>(title->width(), room));
  unsigned offset = 0;
  if (title_alignment == Alignment::Center) offset = (room - width) / 2;
  if (title_alignment == Alignment::Right) offset = room - width;
  Line shown = *title;
  shown.style = style.patched(title->style);
  buffer.set_line(static_cast<std::uint16_t>(area.x + lpad + offset), top, shown, room - offset);
}

}  // namespace term
