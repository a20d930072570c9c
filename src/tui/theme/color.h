// Terminal colours and their "#rrggbb" text form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tui::theme {

struct Color {
  enum class Kind : std::uint8_t {
    Reset,
    Black,
    Red,
    Green,
    Yellow,
    Blue,
    Magenta,
    Cyan,
    Gray,
    DarkGray,
    LightRed,
    LightGreen,
    LightYellow,
    LightBlue,
    LightMagenta,
    LightCyan,
    White,
    Indexed,  // `index` into the 256-colour palette
    Rgb,      // `r`, `g`, `b`
  };

  Kind kind = Kind::Reset;
  std::uint8_t index = 0;
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;

  static constexpr Color named(Kind kind) { return {kind, 0, 0, 0, 0}; }
  static constexpr Color indexed(std::uint8_t index) { return {Kind::Indexed, index, 0, 0, 0}; }
  static constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return {Kind::Rgb, 0, r, g, b};
  }
  // "#rrggbb" with the components as two lower-case hex digits. Named colours
  // take the usual xterm components; reset, black and palette indexes give
  // #000000.
  std::string hex() const;

  friend bool operator==(const Color&, const Color&) = default;
};

// "#rrggbb", "rrggbb" or "##rrggbb", surrounded by white space, upper or
// lower case digits; anything else (short forms, names, "0x") is nullopt.
std::optional<Color> parse_hex_color(std::string_view text);

}  // namespace tui::theme
