/*
 * Checks the colours of the fixed themes, how Custom resolves against the palette the user has
 * set, and the names used by formatting and lookup. The Custom tests go through CUSTOM_PALETTE,
 * which is shared by the whole process, so the fixture clears it after each test. Tests that
 * expect the default palette rely on that.
 */
#include "tui/theme/palette.h"

#include <gtest/gtest.h>

namespace tui::theme {
namespace {

class PaletteTest : public ::testing::Test {
 protected:
  // Runs after a failed test too, so a palette set by one test cannot reach the next.
  void TearDown() override { CUSTOM_PALETTE.reset(); }
};

TEST_F(PaletteTest, FixedThemes) {
  OverlayPalette nord = palette(OverlayTheme::Nord);
  EXPECT_EQ(nord.insert_bg, Color::rgb(0x5d, 0x6b, 0x5e));
  EXPECT_EQ(nord.search_bg, Color::rgb(0x8f, 0x66, 0x5d));
  EXPECT_EQ(palette(OverlayTheme::SolarizedLight).overlay_fg, Color::rgb(0x07, 0x36, 0x42));
  EXPECT_EQ(palette(OverlayTheme::Dark).cross_highlight_bg, Color::rgb(0x28, 0x5a, 0xc8));
  EXPECT_EQ(palette(OverlayTheme::OneDark).delete_bg, Color::rgb(0x72, 0x46, 0x4e));
  for (OverlayTheme theme : OVERLAY_THEMES) {
    if (theme == OverlayTheme::Custom) continue;
    EXPECT_EQ(palette(theme).before_title_fg, Color::named(Color::Kind::Red));
    EXPECT_EQ(palette(theme).after_title_fg, Color::named(Color::Kind::Green));
  }
}

TEST_F(PaletteTest, DraculaIsTheDefaultCustomPalette) {
  EXPECT_EQ(CustomPalette::from_palette(palette(OverlayTheme::Dracula)), CustomPalette{});
  // A colour given as a terminal index has no RGB value to write, so from_palette turns it into
  // black.
  OverlayPalette indexed;
  for (std::size_t i = 0; i < PALETTE_SIZE; ++i) indexed.at(i) = Color::indexed(17);
  CustomPalette black = CustomPalette::from_palette(indexed);
  for (std::size_t i = 0; i < PALETTE_SIZE; ++i) EXPECT_EQ(black.at(i), "#000000");
}

TEST_F(PaletteTest, CustomWithoutPaletteIsDraculaWithRgbTitles) {
  // The default strings "#cd0000" and "#00cd00" parse to RGB colours, while the fixed themes use
  // the terminal's named red and green.
  OverlayPalette expected = palette(OverlayTheme::Dracula);
  expected.before_title_fg = Color::rgb(0xcd, 0, 0);
  expected.after_title_fg = Color::rgb(0, 0xcd, 0);
  EXPECT_EQ(palette(OverlayTheme::Custom), expected);
}

TEST_F(PaletteTest, CustomFallsBackPerColour) {
  CustomPalette custom;
  custom.insert_bg = "#010203";
  custom.search_bg = "red";
  custom.after_title_fg = "nope";
  set_custom_palette(custom);
  OverlayPalette got = palette(OverlayTheme::Custom);
  OverlayPalette dracula = palette(OverlayTheme::Dracula);
  EXPECT_EQ(got.insert_bg, Color::rgb(1, 2, 3));
  EXPECT_EQ(got.search_bg, dracula.search_bg);
  // The fallback is the named green of the default theme, not the "#00cd00" that CustomPalette
  // starts with.
  EXPECT_EQ(got.after_title_fg, Color::named(Color::Kind::Green));
  EXPECT_EQ(got.before_title_fg, Color::rgb(0xcd, 0, 0));
  EXPECT_EQ(got.delete_bg, dracula.delete_bg);
}

TEST_F(PaletteTest, NamesAndFormatting) {
  EXPECT_EQ(fmt::format("{}", OverlayTheme::Dracula), "Dracula (default)");
  EXPECT_EQ(fmt::format("{:?}", OverlayTheme::Dracula), "Dracula");
  EXPECT_EQ(fmt::format("[{:>16}]", OverlayTheme::OneDark), "[        One Dark]");
  EXPECT_EQ(fmt::format("[{:<16}]", OverlayTheme::SolarizedDark), "[Solarized Dark  ]");
  // Here "?" is followed by "^", not "}", so it is a fill character: 11 columns less 4 letters
  // leave 7, three before and four after.
  EXPECT_EQ(fmt::format("{:?^11}", OverlayTheme::Nord), "???Nord????");
  for (OverlayTheme theme : OVERLAY_THEMES) {
    EXPECT_EQ(theme_from_file_name(file_name(theme)), theme);
  }
  EXPECT_EQ(theme_from_file_name("dracula"), std::nullopt);
  EXPECT_EQ(theme_from_file_name("Solarized Dark"), std::nullopt);
}

}  // namespace
}  // namespace tui::theme
