/*
 * Converts a colour to "#rrggbb" text and back. hex() first resolves the kind to three components
 * and then formats them, while parse_hex_color() gives an Rgb colour whenever it succeeds. A round
 * trip therefore keeps the components but not the kind: named Red becomes "#cd0000" and comes back
 * as Rgb(0xcd, 0, 0).
 */
#include "tui/theme/color.h"

#include <fmt/format.h>

#include <cstddef>

#include "common/utf8.h"

namespace tui::theme {

namespace {

// Gives -1 for anything but a hex digit, which the caller has to test before combining two digits.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string Color::hex() const {
  unsigned red = 0, green = 0, blue = 0;
  auto set = [&](unsigned rr, unsigned gg, unsigned bb) {
    red = rr;
    green = gg;
    blue = bb;
  };
  switch (kind) {
    case Kind::Red:
      set(0xcd, 0x00, 0x00);
      break;
    case Kind::Green:
      set(0x00, 0xcd, 0x00);
      break;
    case Kind::Yellow:
      set(0xcd, 0xcd, 0x00);
      break;
    case Kind::Blue:
      set(0x00, 0x00, 0xee);
      break;
    case Kind::Magenta:
      set(0xcd, 0x00, 0xcd);
      break;
    case Kind::Cyan:
      set(0x00, 0xcd, 0xcd);
      break;
    case Kind::Gray:
      set(0xe5, 0xe5, 0xe5);
      break;
    case Kind::DarkGray:
      set(0x7f, 0x7f, 0x7f);
      break;
    case Kind::LightRed:
      set(0xff, 0x00, 0x00);
      break;
    case Kind::LightGreen:
      set(0x00, 0xff, 0x00);
      break;
    case Kind::LightYellow:
      set(0xff, 0xff, 0x00);
      break;
    case Kind::LightBlue:
      set(0x5c, 0x5c, 0xff);
      break;
    case Kind::LightMagenta:
      set(0xff, 0x00, 0xff);
      break;
    case Kind::LightCyan:
      set(0x00, 0xff, 0xff);
      break;
    case Kind::White:
      set(0xff, 0xff, 0xff);
      break;
    case Kind::Rgb:
      set(r, g, b);
      break;
    // These kinds keep the zeros set at the top, whatever `index` holds.
    case Kind::Reset:
    case Kind::Black:
    case Kind::Indexed:
      break;
  }
  return fmt::format("#{:02x}{:02x}{:02x}", red, green, blue);
}

std::optional<Color> parse_hex_color(std::string_view text) {
  std::string_view s = common::trim_white_space(text);
  while (!s.empty() && s.front() == '#') s.remove_prefix(1);
  // Counted in bytes, so the loop below can read three pairs without further bounds checks.
  if (s.size() != 6) return std::nullopt;
  unsigned char parts[3];
  for (std::size_t i = 0; i < 3; ++i) {
    int hi = hex_digit(s[2 * i]);
    int lo = hex_digit(s[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // The high digit comes first: "7d" gives 7 * 16 + 13 = 125.
    parts[i] = static_cast<unsigned char>(hi * 16 + lo);
  }
  return Color::rgb(parts[0], parts[1], parts[2]);
}

}  // namespace tui::theme
