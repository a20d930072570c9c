// Overlay themes: the colours the viewer paints changed ranges and panel
// titles with, and the user's own Custom palette.
#pragma once

#include <fmt/format.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tui/theme/color.h"
#include "tui/theme/shared_value.h"

namespace tui::theme {

enum class OverlayTheme : std::uint8_t {
  Dark,
  SolarizedDark,
  SolarizedLight,
  Dracula,
  Nord,
  GruvboxDark,
  Monokai,
  OneDark,
  Custom,
};
inline constexpr std::array<OverlayTheme, 9> OVERLAY_THEMES = {
    OverlayTheme::Dark,    OverlayTheme::SolarizedDark, OverlayTheme::SolarizedLight,
    OverlayTheme::Dracula, OverlayTheme::Nord,          OverlayTheme::GruvboxDark,
    OverlayTheme::Monokai, OverlayTheme::OneDark,       OverlayTheme::Custom,
};

// The name in the configuration file, which is also the debug form.
std::string_view file_name(OverlayTheme theme);
// The name shown to the user.
std::string_view display_name(OverlayTheme theme);
std::optional<OverlayTheme> theme_from_file_name(std::string_view name);

// Keys of both palettes, in field order.
inline constexpr std::size_t PALETTE_SIZE = 9;
inline constexpr std::array<std::string_view, PALETTE_SIZE> PALETTE_KEYS = {
    "insert_bg",          "delete_bg", "move_bg",         "update_bg",      "overlay_fg",
    "cross_highlight_bg", "search_bg", "before_title_fg", "after_title_fg",
};

struct OverlayPalette {
  Color insert_bg;
  Color delete_bg;
  Color move_bg;
  Color update_bg;
  Color overlay_fg;  // text drawn over the four backgrounds above
  Color cross_highlight_bg;
  Color search_bg;
  Color before_title_fg;
  Color after_title_fg;

  Color& at(std::size_t index);
  const Color& at(std::size_t index) const;

  friend bool operator==(const OverlayPalette&, const OverlayPalette&) = default;
};

// Colours of a theme; for Custom, those of CUSTOM_PALETTE, with the default
// palette's colour wherever a string is not a colour.
OverlayPalette palette(OverlayTheme theme);

// The Custom theme's colours as the configuration file holds them.
struct CustomPalette {
  std::string insert_bg = "#387d52";
  std::string delete_bg = "#7e3b42";
  std::string move_bg = "#5c5d64";
  std::string update_bg = "#787d58";
  std::string overlay_fg = "#f8f8f2";
  std::string cross_highlight_bg = "#639dad";
  std::string search_bg = "#a97f56";
  std::string before_title_fg = "#cd0000";
  std::string after_title_fg = "#00cd00";

  static CustomPalette from_palette(const OverlayPalette& palette);

  std::string& at(std::size_t index);
  const std::string& at(std::size_t index) const;

  friend bool operator==(const CustomPalette&, const CustomPalette&) = default;
};

// Absent until the viewer sets it from the loaded configuration.
extern SharedValue<CustomPalette> CUSTOM_PALETTE;
void set_custom_palette(CustomPalette palette);

}  // namespace tui::theme

// "{}" writes the name shown to the user (width and alignment honoured);
// exactly "{:?}" writes the file name.
template <>
struct fmt::formatter<tui::theme::OverlayTheme> : fmt::formatter<std::string_view> {
  bool debug = false;

  template <class ParseContext>
  constexpr auto parse(ParseContext& ctx) {
    auto it = ctx.begin();
    if (it != ctx.end() && *it == '?' && it + 1 != ctx.end() && *(it + 1) == '}') {
      debug = true;
      return it + 1;
    }
    return fmt::formatter<std::string_view>::parse(ctx);
  }

  template <class FormatContext>
  auto format(tui::theme::OverlayTheme theme, FormatContext& ctx) const {
    return fmt::formatter<std::string_view>::format(
        debug ? tui::theme::file_name(theme) : tui::theme::display_name(theme), ctx);
  }
};
