/*
 * Lays a style over a cell: unset colours keep the cell's own, and modifiers are added before
 * others are removed, so removal wins.
 */
#include "common/term/cell.h"

namespace term {

void Cell::set_style(const Style& style) {
  if (style.fg) fg = *style.fg;
  if (style.bg) bg = *style.bg;
  if (style.underline) underline = *style.underline;
  modifiers.bits = static_cast<std::uint8_t>((modifiers.bits | style.add.bits) & ~style.sub.bits);
}

}  // namespace term
