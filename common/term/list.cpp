/*
 * Draws the visible part of a list: background and frame first, then the selection and offset are
 * brought into range, then one row per entry. The corrected state goes back to the caller.
 */
#include "common/term/list.h"

#include <algorithm>

#include "common/text_width.h"

namespace term {

void List::render(Rect area, Buffer& buffer, ListState& state) const {
  area = area.intersection(buffer.area());
  if (area.empty()) return;
  buffer.set_style(area, style);
  Rect inner = area;
  if (block) {
    block->render(area, buffer);
    inner = block->inner(area);
  }
  // Must come before the scrolling: with a height of 0 it would set the offset past the selection.
  if (inner.empty()) return;
  if (state.selected && *state.selected >= items.size())
    state.selected = items.empty() ? std::nullopt : std::optional<std::size_t>(items.size() - 1);
  const std::size_t height = inner.height;
  state.offset = std::min(state.offset, items.empty() ? 0 : items.size() - 1);
  if (state.selected) {
    if (*state.selected < state.offset) state.offset = *state.selected;
    // Makes the selection the bottom row: entry 7 in 5 rows gives offset 3, showing 3 to 7.
    if (*state.selected >= state.offset + height) state.offset = *state.selected + 1 - height;
  }
  const std::size_t mark_width = common::text_width(highlight_symbol);
  const std::string blanks(mark_width, ' ');
  for (std::size_t i = state.offset; i < items.size() && i - state.offset < height; ++i) {
    const auto y = static_cast<std::uint16_t>(inner.y + (i - state.offset));
    const Rect row{inner.x, y, inner.width, 1};
    const bool selected = state.selected == i;
    buffer.set_style(row, items[i].style);
    std::uint16_t x = inner.x;
    if (mark_width > 0) {
      x = buffer.set_stringn(x, y, selected ? highlight_symbol : blanks, inner.width, items[i].style);
    }
    buffer.set_line(x, y, items[i].line, inner.right() - x);
    // Applied last, so that it lies over the entry's own styles.
    if (selected) buffer.set_style(row, highlight_style);
  }
}

}  // namespace term
