// Control characters of matched text shown as visible symbols, kept as
// spaces, or removed, by mode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ui::line::item {

enum class CtrlKind : std::uint8_t { Hidden, Common, All };

struct CtrlCharMode {
  CtrlKind kind = CtrlKind::Hidden;
  bool one_line = false;  // line feed as a symbol only

  // "H", "C", "c", "A" or "a".
  char letter() const;
  // H, C, c, A, a, then H again.
  CtrlCharMode next() const;
  // Whether a line feed still breaks the line.
  bool breaks_lines() const { return kind == CtrlKind::Hidden || !one_line; }

  friend bool operator==(const CtrlCharMode&, const CtrlCharMode&) = default;
};

std::string render_control_chars(std::string_view text, CtrlKind kind, bool one_line);

}  // namespace ui::line::item
