/*
 * Lays one style over another, field by field.
 */
#include "common/term/style.h"

namespace term {

Style Style::patched(const Style& other) const {
  Style out = *this;
  if (other.fg) out.fg = other.fg;
  if (other.bg) out.bg = other.bg;
  if (other.underline) out.underline = other.underline;
  // Clearing the opposite set makes the later change win: bold added, then removed, ends off.
  out.add.bits = static_cast<std::uint8_t>((add.bits & ~other.sub.bits) | other.add.bits);
  out.sub.bits = static_cast<std::uint8_t>((sub.bits & ~other.add.bits) | other.sub.bits);
  return out;
}

}  // namespace term
