// Colours, modifiers and styles of terminal cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace term {

enum class ColorKind : std::uint8_t { Reset, Named, Indexed, Rgb };

// The sixteen colours every terminal names, in SGR order.
enum class Named : std::uint8_t {
  Black, Red, Green, Yellow, Blue, Magenta, Cyan, Gray,
  DarkGray, LightRed, LightGreen, LightYellow, LightBlue, LightMagenta, LightCyan, White,
};

struct Color {
  ColorKind kind = ColorKind::Reset;
  std::uint8_t r = 0;  // the named colour or palette index when not Rgb
  std::uint8_t g = 0;
  std::uint8_t b = 0;

  static constexpr Color reset() { return {}; }
  static constexpr Color named(Named n) { return {ColorKind::Named, static_cast<std::uint8_t>(n), 0, 0}; }
  static constexpr Color indexed(std::uint8_t i) { return {ColorKind::Indexed, i, 0, 0}; }
  static constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {ColorKind::Rgb, r, g, b}; }

  friend constexpr bool operator==(const Color&, const Color&) = default;
};

struct Modifiers {
  static constexpr std::uint8_t kBold = 1, kDim = 2, kUnderlined = 4, kReversed = 8, kCrossedOut = 16,
                                  kItalic = 32;
  std::uint8_t bits = 0;

  constexpr bool has(std::uint8_t m) const { return (bits & m) == m; }
  friend constexpr bool operator==(const Modifiers&, const Modifiers&) = default;
  friend constexpr Modifiers operator|(Modifiers a, Modifiers b) { return {static_cast<std::uint8_t>(a.bits | b.bits)}; }
};

// A patch over a cell's look: unset colours leave the cell's as they are;
// `add` modifiers are switched on and `sub` ones off.
struct Style {
  std::optional<Color> fg;
  std::optional<Color> bg;
  std::optional<Color> underline;
  Modifiers add;
  Modifiers sub;

  Style& with_fg(Color c) { fg = c; return *this; }
  Style& with_bg(Color c) { bg = c; return *this; }
  Style& with_underline(Color c) { underline = c; return *this; }
  Style& with(std::uint8_t m) { add.bits |= m; sub.bits &= ~m; return *this; }
  Style& without(std::uint8_t m) { sub.bits |= m; add.bits &= ~m; return *this; }

  // `other` laid over this one: its colours win where set, its modifier
  // changes win where they disagree.
  Style patched(const Style& other) const;

  friend bool operator==(const Style&, const Style&) = default;
};

inline Style fg(Color c) { return Style{}.with_fg(c); }
inline Style bg(Color c) { return Style{}.with_bg(c); }

}  // namespace term

template <>
struct std::hash<term::Color> {
  std::size_t operator()(const term::Color& c) const noexcept {
    return (static_cast<std::size_t>(c.kind) << 24) | (std::size_t{c.r} << 16) | (std::size_t{c.g} << 8) | c.b;
  }
};
