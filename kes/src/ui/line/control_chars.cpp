/*
 * Makes control characters and spaces visible in one of three kinds, with a letter for the status
 * row and a fixed cycle through the modes.
 */
#include "ui/line/control_chars.h"

namespace ui::line::item {

char CtrlCharMode::letter() const {
  switch (kind) {
    case CtrlKind::Hidden: return 'H';
    case CtrlKind::Common: return one_line ? 'c' : 'C';
    case CtrlKind::All: return one_line ? 'a' : 'A';
  }
  return 'H';
}

// The cycle is H, C, c, A, a and back to H, so five steps return to the start.
CtrlCharMode CtrlCharMode::next() const {
  switch (kind) {
    case CtrlKind::Hidden: return {CtrlKind::Common, false};
    case CtrlKind::Common: return one_line ? CtrlCharMode{CtrlKind::All, false} : CtrlCharMode{CtrlKind::Common, true};
    case CtrlKind::All: return one_line ? CtrlCharMode{CtrlKind::Hidden, false} : CtrlCharMode{CtrlKind::All, true};
  }
  return {};
}

std::string render_control_chars(std::string_view text, CtrlKind kind, bool one_line) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Bytes of 0x80 and up would be negative in a signed char and pass for control characters; as
    // unsigned they are copied, which keeps UTF-8 whole.
    const auto c = static_cast<unsigned char>(ch);
    const bool control = c < 0x20 || c == 0x7F;
    if (!control && c != ' ') {
      out += ch;
      continue;
    }
    switch (kind) {
      case CtrlKind::Hidden:
        // Control characters other than tab, carriage return and newline are dropped in this kind.
        if (c == '\t' || c == '\r') {
          out += ' ';
        } else if (c == '\n' || c == ' ') {
          out += ch;
        }
        break;
      case CtrlKind::Common:
        if (c == '\t') out += "→";
        else if (c == '\n') out += one_line ? "¬" : "¬\n";
        else if (c == '\r') out += "¤";
        else if (c == ' ') out += "␣";
        else out += "•";
        break;
      case CtrlKind::All:
        if (c == '\n') {
          out += one_line ? "␊" : "␊\n";
        } else if (c == ' ') {
          out += "␠";
        } else if (c == 0x7F) {
          out += "␡";
        } else {
          // The control pictures U+2400 to U+241F, in the order of the codes.
          out += "\xE2\x90";
          // Escape, 0x1B, gives the last byte 0x9B and so U+241B.
          out += static_cast<char>(0x80 + c);
        }
        break;
    }
  }
  return out;
}

}  // namespace ui::line::item
