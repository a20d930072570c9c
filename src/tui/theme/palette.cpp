/*
 * Supplies the overlay colours and names of each theme. palette() returns a constant row for the
 * built-in themes; for Custom it reads the text colours kept in CUSTOM_PALETTE and parses them one
 * by one over the default palette. set_custom_palette() therefore affects only later calls of
 * palette(). The tables are indexed by the enum's value, so their rows must stay in the order of
 * OverlayTheme.
 */
#include "tui/theme/palette.h"

#include <utility>

#include "common/panic.h"

namespace tui::theme {

// Shared by set_custom_palette() and palette(); while it holds no value, palette() uses the
// default colours in text form.
SharedValue<CustomPalette> CUSTOM_PALETTE;

namespace {

// Each cast keeps the low eight bits of the shifted value: 0x387d52 gives 0x38, 0x7d and 0x52.
constexpr Color hex(std::uint32_t rgb) {
  return Color::rgb(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                    static_cast<std::uint8_t>(rgb));
}

// The two title colours are the same for each built-in theme, and are named kinds rather than RGB
// values.
constexpr OverlayPalette fixed(std::uint32_t insert, std::uint32_t remove, std::uint32_t move,
                               std::uint32_t update, std::uint32_t overlay_fg, std::uint32_t cross,
                               std::uint32_t search) {
  return {hex(insert),
          hex(remove),
          hex(move),
          hex(update),
          hex(overlay_fg),
          hex(cross),
          hex(search),
          Color::named(Color::Kind::Red),
          Color::named(Color::Kind::Green)};
}

// Indexed by OverlayTheme, Custom excluded.
constexpr std::array<OverlayPalette, 8> FIXED = {
    fixed(0x143c14, 0x461414, 0x2f2f2f, 0x463c0a, 0xe1e1e1, 0x285ac8, 0xa05a0a),
    fixed(0x355720, 0x582e33, 0x484848, 0x485120, 0xeee8d5, 0x176594, 0x7a3e23),
    fixed(0xcdd188, 0xf0a89b, 0xc6c6c6, 0xe0ca88, 0x073642, 0x7cb6d9, 0xdf8f68),
    fixed(0x387d52, 0x7e3b42, 0x5c5d64, 0x787d58, 0xf8f8f2, 0x639dad, 0xa97f56),
    fixed(0x5d6b5e, 0x684651, 0x60636a, 0x7a705e, 0xeceff4, 0x60758d, 0x8f665d),
    fixed(0x626327, 0x7c352d, 0x5c5c5c, 0x7c642b, 0xebdbb2, 0x5f736b, 0xa85d1f),
    fixed(0x5a7227, 0x7b2742, 0x5b5c58, 0x737043, 0xf8f8f2, 0x4d929d, 0xa76b20),
    fixed(0x556850, 0x72464e, 0x5c5e63, 0x746750, 0xabb2bf, 0x4a7ba4, 0x8d6e52),
};

// The "(default)" label in NAMES is separate text and has to be changed together with this.
constexpr const OverlayPalette& DEFAULT_PALETTE = FIXED[static_cast<int>(OverlayTheme::Dracula)];

struct Names {
  std::string_view file;
  std::string_view shown;
};
// Custom has a row here though it has none in FIXED.
constexpr std::array<Names, 9> NAMES = {{
    {"Dark", "Dark"},
    {"SolarizedDark", "Solarized Dark"},
    {"SolarizedLight", "Solarized Light"},
    {"Dracula", "Dracula (default)"},
    {"Nord", "Nord"},
    {"GruvboxDark", "Gruvbox Dark"},
    {"Monokai", "Monokai"},
    {"OneDark", "One Dark"},
    {"Custom", "Custom"},
}};

}  // namespace

std::string_view file_name(OverlayTheme theme) { return NAMES.at(static_cast<int>(theme)).file; }

std::string_view display_name(OverlayTheme theme) {
  return NAMES.at(static_cast<int>(theme)).shown;
}

// The match is exact and uses the file spelling: "SolarizedDark" is found, "Solarized Dark" is
// not.
std::optional<OverlayTheme> theme_from_file_name(std::string_view name) {
  for (OverlayTheme theme : OVERLAY_THEMES) {
    if (file_name(theme) == name) return theme;
  }
  return std::nullopt;
}

// Casting const away is allowed because this overload is only called on a non-const object.
Color& OverlayPalette::at(std::size_t index) {
  return const_cast<Color&>(std::as_const(*this).at(index));
}

const Color& OverlayPalette::at(std::size_t index) const {
  const Color* fields[PALETTE_SIZE] = {&insert_bg, &delete_bg,       &move_bg,
                                       &update_bg, &overlay_fg,      &cross_highlight_bg,
                                       &search_bg, &before_title_fg, &after_title_fg};
  common::check(index < PALETTE_SIZE, "palette index out of range");
  return *fields[index];
}

std::string& CustomPalette::at(std::size_t index) {
  return const_cast<std::string&>(std::as_const(*this).at(index));
}

// The order must equal that of OverlayPalette::at(), since from_palette() and palette() copy
// between the two types by index; a swap in one alone would put colours in the wrong fields.
const std::string& CustomPalette::at(std::size_t index) const {
  const std::string* fields[PALETTE_SIZE] = {&insert_bg, &delete_bg,       &move_bg,
                                             &update_bg, &overlay_fg,      &cross_highlight_bg,
                                             &search_bg, &before_title_fg, &after_title_fg};
  common::check(index < PALETTE_SIZE, "palette index out of range");
  return *fields[index];
}

// Named colours lose their kind here: the title's Red is stored as "#cd0000" and is parsed back as
// an RGB colour.
CustomPalette CustomPalette::from_palette(const OverlayPalette& palette) {
  CustomPalette out;
  for (std::size_t i = 0; i < PALETTE_SIZE; ++i) out.at(i) = palette.at(i).hex();
  return out;
}

OverlayPalette palette(OverlayTheme theme) {
  if (theme != OverlayTheme::Custom) return FIXED.at(static_cast<int>(theme));
  // Copied out so that no lock is held while parsing.
  CustomPalette custom =
      CUSTOM_PALETTE.get().value_or(CustomPalette::from_palette(DEFAULT_PALETTE));
  // Starting from the default means that an entry which doesn't parse, such as "#38d", keeps the
  // default colour while the others still apply.
  OverlayPalette out = DEFAULT_PALETTE;
  for (std::size_t i = 0; i < PALETTE_SIZE; ++i) {
    if (auto color = parse_hex_color(custom.at(i))) out.at(i) = *color;
  }
  return out;
}

void set_custom_palette(CustomPalette palette) { CUSTOM_PALETTE.set(std::move(palette)); }

}  // namespace tui::theme
