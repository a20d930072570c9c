#include "tui/theme/color.h"

#include <fmt/format.h>

#include <cstddef>

namespace tui::theme {

namespace {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// The code point of the one UTF-8 sequence `s`; no validation
// beyond what telling white space apart needs.
char32_t decode(std::string_view s) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]) & 0x3Fu; };
  unsigned char b0 = static_cast<unsigned char>(s[0]);
  switch (s.size()) {
    case 1:
      return b0;
    case 2:
      return ((b0 & 0x1Fu) << 6) | byte(1);
    case 3:
      return ((b0 & 0x0Fu) << 12) | (byte(1) << 6) | byte(2);
    default:
      return ((b0 & 0x07u) << 18) | (byte(1) << 12) | (byte(2) << 6) | byte(3);
  }
}

std::size_t lead_length(unsigned char b0) {
  if (b0 < 0xC0) return 1;
  if (b0 < 0xE0) return 2;
  if (b0 < 0xF0) return 3;
  return 4;
}

std::string_view trim_white_space(std::string_view s) {
  while (!s.empty()) {
    std::size_t n = lead_length(static_cast<unsigned char>(s.front()));
    if (n > s.size() || !is_white_space(decode(s.substr(0, n)))) break;
    s.remove_prefix(n);
  }
  while (!s.empty()) {
    std::size_t start = s.size() - 1;
    while (start > 0 && s.size() - start < 4 &&
           (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) {
      --start;
    }
    std::string_view last = s.substr(start);
    if (lead_length(static_cast<unsigned char>(last.front())) != last.size() ||
        !is_white_space(decode(last))) {
      break;
    }
    s.remove_suffix(last.size());
  }
  return s;
}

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
    case Kind::Reset:
    case Kind::Black:
    case Kind::Indexed:
      break;
  }
  return fmt::format("#{:02x}{:02x}{:02x}", red, green, blue);
}

std::optional<Color> parse_hex_color(std::string_view text) {
  std::string_view s = trim_white_space(text);
  while (!s.empty() && s.front() == '#') s.remove_prefix(1);
  if (s.size() != 6) return std::nullopt;
  unsigned char parts[3];
  for (std::size_t i = 0; i < 3; ++i) {
    int hi = hex_digit(s[2 * i]);
    int lo = hex_digit(s[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    parts[i] = static_cast<unsigned char>(hi * 16 + lo);
  }
  return Color::rgb(parts[0], parts[1], parts[2]);
}

}  // namespace tui::theme
