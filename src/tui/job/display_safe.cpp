#include "tui/job/display_safe.h"

#include <cstddef>

#include "common/control_chars.h"

namespace tui::job {

namespace {

// Length of the bidirectional control at `i` (always 3), or 0.
std::size_t bidi_control_at(std::string_view text, std::size_t i) {
  if (i + 2 >= text.size() || static_cast<unsigned char>(text[i]) != 0xE2) return 0;
  const auto b1 = static_cast<unsigned char>(text[i + 1]);
  const auto b2 = static_cast<unsigned char>(text[i + 2]);
  // U+200E, U+200F, U+202A..U+202E: E2 80 8E..8F, E2 80 AA..AE.
  if (b1 == 0x80 && ((b2 >= 0x8E && b2 <= 0x8F) || (b2 >= 0xAA && b2 <= 0xAE))) return 3;
  // U+2066..U+2069: E2 81 A6..A9.
  if (b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9) return 3;
  return 0;
}

bool is_c1_control_at(std::string_view text, std::size_t i) {
  return i + 1 < text.size() && static_cast<unsigned char>(text[i]) == 0xC2 &&
         static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
         static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

}  // namespace

std::string display_safe(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (common::is_ascii_control(c)) {
      const bool kept = c == '\t' || c == '\n' || (c == '\r' && i + 1 < out.size() && out[i + 1] == '\n');
      if (!kept) out[i] = ' ';
    } else if (c == 0xC2 && is_c1_control_at(out, i)) {
      out[++i] = static_cast<char>(0xBF);
    } else if (c == 0xD8 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) == 0x9C) {
      // The Arabic letter mark reorders text like the controls below; it is
      // two bytes long, so it takes the two-byte stand-in.
      out[i] = static_cast<char>(0xC2);
      out[++i] = static_cast<char>(0xBF);
    } else if (c == 0xE2 && bidi_control_at(out, i) != 0) {
      out.replace(i, 3, "\xEF\xBF\xBD");
      i += 2;
    }
  }
  return out;
}

}  // namespace tui::job
