/*
 * Drives the settings tabs and the menu around them with made-up key events, checks the returned
 * action against the state left behind, and draws into an in-memory buffer where the text on
 * screen matters. The layout tests work on a bare LayoutSettings value. The Colors and menu tests
 * run in a ConfigSandbox fixture, since applying a colour writes the user config file.
 */
#include "tui/components/settings_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tui/settings_examples.h"
#include "tui/theme/location.h"
#include "tui/theme/sandbox_test_util.h"
#include "tui/theme/storage.h"

namespace tui::components::settings_menu {
namespace {

using diff::text::render_options::RenderOptions;
using term::KeyCode;
using term::KeyEvent;
using theme::OverlayTheme;
using theme::PanelLayout;
using Answer = std::optional<actions::Action>;

KeyEvent key(KeyCode code) { return KeyEvent::key(code); }
KeyEvent chr(char32_t c) { return KeyEvent::chr(c); }

// Takes anything with a `draw(buffer, area)` method, so one tab and the whole menu are rendered
// the same way. Each row ends in a line feed, so a text searched for has to stand within one row.
std::string screen(const auto& tab, std::uint16_t width = 110, std::uint16_t height = 30) {
  term::Buffer buffer({0, 0, width, height});
  tab.draw(buffer, buffer.area());
  std::string out;
  for (const auto& row : buffer.rows()) out += row + "\n";
  return out;
}

TEST(LayoutTab, KeysOnBothRows) {
  struct Case {
    std::size_t row;
    std::uint16_t width;
    WideColumnsSource source;
    KeyEvent key;
    Answer answer;
    std::uint16_t width_after;
  };
  const auto config = WideColumnsSource::ConfigFile, env = WideColumnsSource::Environment;
  // Row 0 picks the panel layout, row 1 the width. The width stays within 40 and 1000: 995 goes up
  // to 1000 and 45 down to 40, but at either end a further key answers nothing. A width that comes
  // from the environment cannot be changed by key.
  for (const auto& c : std::vector<Case>{
           {0, 160, config, key(KeyCode::Left), actions::PanelLayoutChanged{PanelLayout::Single}, 160},
           {0, 160, config, key(KeyCode::Right), actions::PanelLayoutChanged{PanelLayout::Dual}, 160},
           {0, 160, config, chr(' '), actions::PanelLayoutChanged{PanelLayout::Dual}, 160},
           {1, 995, WideColumnsSource::Default, key(KeyCode::Right), actions::WideColumnsChanged{1000}, 1000},
           {1, 45, config, key(KeyCode::Left), actions::WideColumnsChanged{40}, 40},
           {1, 40, config, key(KeyCode::Left), std::nullopt, 40},
           {1, 1000, config, key(KeyCode::Right), std::nullopt, 1000},
           {1, 160, env, key(KeyCode::Right), std::nullopt, 160},
           {1, 160, config, chr(' '), std::nullopt, 160},
           {1, 160, config, key(KeyCode::Up), actions::Render{}, 160},
           {0, 160, config, key(KeyCode::Esc), actions::SettingsClosed{}, 160},
       }) {
    LayoutSettings tab{c.row, c.width, 0, PanelLayout::Auto, c.source};
    EXPECT_EQ(tab.handle_key_event(c.key), c.answer) << c.row << " " << c.width;
    EXPECT_EQ(tab.wide_columns, c.width_after);
    // A width changed by key belongs to the config file from then on. The 995 case is the one that
    // proves it, as it starts out as Default.
    if (c.width_after != c.width) {
      EXPECT_EQ(tab.source, WideColumnsSource::ConfigFile);
    }
  }
}

TEST(LayoutTab, TheWidthRowSaysWhereTheWidthComesFrom) {
  LayoutSettings tab{1, 120, 0, PanelLayout::Auto, WideColumnsSource::Environment};
  const std::string shown = screen(tab, 220);
  EXPECT_NE(shown.find("Two panels from     < 120 columns >"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Set by VELTRANE_WIDE_COLUMNS"), std::string::npos) << shown;
  EXPECT_NE(shown.find("This terminal is 220 columns wide: two panels."), std::string::npos) << shown;
  // Drawing records the width it was given, even through the const reference that `screen` takes.
  EXPECT_EQ(tab.terminal_width, 220);
}

class ColorsTab : public theme::ConfigSandbox {};

// The names are out of order on purpose, so that a test can see the dialog sort them.
theme_dialog::ThemeDialog colors(OverlayTheme current) {
  return theme_dialog::ThemeDialog(current, {"zeta", "base16-ocean.dark", "alpha"}, std::nullopt, true);
}

TEST_F(ColorsTab, OpensOnTheDefaultSyntaxThemeAndMovesThroughThemesWithoutWrapping) {
  auto tab = colors(OverlayTheme::OneDark);
  EXPECT_EQ(tab.syntax_themes, (std::vector<std::string>{"alpha", "base16-ocean.dark", "zeta"}));
  EXPECT_EQ(tab.syntax_theme_index, 1u);
  // Custom follows OneDark and is the last theme, so the second Right stays on it but still
  // answers with the theme.
  EXPECT_EQ(tab.handle_key_event(key(KeyCode::Right)), Answer(actions::ThemeChanged{OverlayTheme::Custom}));
  EXPECT_EQ(tab.handle_key_event(key(KeyCode::Right)), Answer(actions::ThemeChanged{OverlayTheme::Custom}));
  tab.row = 1;
  EXPECT_EQ(tab.handle_key_event(key(KeyCode::Right)), Answer(actions::SyntaxThemeChanged{"zeta"}));
  EXPECT_EQ(tab.handle_key_event(key(KeyCode::Right)), Answer(actions::SyntaxThemeChanged{"zeta"}));
  tab.row = 2;
  EXPECT_EQ(tab.handle_key_event(chr(' ')), Answer(actions::SyntaxHighlightingChanged{false}));
  EXPECT_EQ(tab.handle_key_event(key(KeyCode::Left)), Answer(actions::SyntaxHighlightingChanged{true}));
  // Enter closes the settings from this row, while on a colour row such as 3 it starts an edit.
  EXPECT_EQ(tab.handle_key_event(key(KeyCode::Enter)), Answer(actions::SettingsClosed{}));
  tab.row = 3;
  EXPECT_EQ(tab.handle_key_event(chr(' ')), std::nullopt);
  // With no syntax themes to choose from, Right on row 1 must answer nothing rather than index an
  // empty list.
  auto empty = theme_dialog::ThemeDialog(OverlayTheme::Dark, {}, std::nullopt, true);
  empty.row = 1;
  EXPECT_EQ(empty.handle_key_event(key(KeyCode::Right)), std::nullopt);
}

TEST_F(ColorsTab, AnEditedColourForksTheThemeToCustomAndIsSaved) {
  auto tab = colors(OverlayTheme::Nord);
  const auto nord = theme::CustomPalette::from_palette(theme::palette(OverlayTheme::Nord));
  tab.row = 3;  // Insert
  EXPECT_EQ(tab.handle_key_event(key(KeyCode::Enter)), Answer(actions::Render{}));
  ASSERT_TRUE(tab.edit_buffer);
  // The edit opens on the present colour, so the buffer is emptied before typing.
  tab.edit_buffer->clear();
  // Both `#` and the upper case stay in the buffer until Enter, which stores `#abc123`. Keys that
  // add nothing still answer Render.
  for (char32_t c : std::u32string(U"##ABC1234g")) EXPECT_EQ(tab.handle_key_event(chr(c)), Answer(actions::Render{}));
  EXPECT_EQ(*tab.edit_buffer, "##ABC123");  // a seventh digit and a non-digit do nothing
  EXPECT_NE(screen(tab).find("██  ##ABC123_"), std::string::npos);
  EXPECT_EQ(tab.handle_key_event(key(KeyCode::Enter)), Answer(actions::ThemeChanged{OverlayTheme::Custom}));
  EXPECT_FALSE(tab.edit_buffer);
  EXPECT_EQ(tab.palette.insert_bg, "#abc123");
  EXPECT_EQ(tab.themes[tab.theme_index], OverlayTheme::Custom);
  const auto saved = theme::read_config(theme::user_config_file());
  ASSERT_TRUE(saved);
  // The whole palette is compared, so the saved one must hold Nord's other colours as well as the
  // new one.
  auto expected = nord;
  expected.insert_bg = "#abc123";
  EXPECT_EQ(saved->custom_palette, expected);

  // A bad colour and Esc leave everything as it was.
  tab.row = 4;
  tab.handle_key_event(key(KeyCode::Enter));
  tab.handle_key_event(key(KeyCode::Backspace));
  // Backspace has left a `#` with five digits, which is no full colour, so Enter answers Render
  // instead of ThemeChanged and the palette keeps its value.
  EXPECT_EQ(tab.handle_key_event(key(KeyCode::Enter)), Answer(actions::Render{}));
  EXPECT_EQ(tab.palette.delete_bg, nord.delete_bg);
  tab.handle_key_event(key(KeyCode::Enter));
  EXPECT_EQ(tab.handle_key_event(key(KeyCode::Esc)), Answer(actions::Render{}));
  EXPECT_FALSE(tab.edit_buffer);
}

class Menu : public theme::ConfigSandbox {};

TEST_F(Menu, TabSwitchesTabsExceptWhileAColourIsTyped) {
  SettingsMenu menu{Tab::Highlighting,
                    {RenderOptions::extended(), false, OverlayTheme::Dracula, &settings_examples::examples().back()},
                    {},
                    colors(OverlayTheme::Dracula)};
  EXPECT_EQ(menu.handle_key_event(key(KeyCode::Tab)), Answer(actions::Render{}));
  EXPECT_EQ(menu.tab, Tab::Layout);
  menu.handle_key_event(key(KeyCode::Tab));
  EXPECT_EQ(menu.tab, Tab::Colors);
  menu.handle_key_event(key(KeyCode::Tab));
  EXPECT_EQ(menu.tab, Tab::Highlighting);
  // Shift-Tab on the first tab wraps round to the last, the case where a plain step of -1 would go
  // below zero.
  menu.handle_key_event(key(KeyCode::BackTab));
  EXPECT_EQ(menu.tab, Tab::Colors);
  // Row 5 is a colour row, so Enter opens an edit there and the next Tab must leave the menu on
  // Colors.
  menu.colors.row = 5;
  menu.handle_key_event(key(KeyCode::Enter));
  ASSERT_TRUE(menu.colors.editing());
  menu.handle_key_event(key(KeyCode::Tab));
  EXPECT_EQ(menu.tab, Tab::Colors);
  const std::string shown = screen(menu);
  EXPECT_TRUE(shown.starts_with(" Settings   Highlighting   Layout   Colors    Tab / Shift-Tab switch tabs")) << shown;
  EXPECT_NE(shown.find(" type #rrggbb | Enter: apply | Esc: cancel edit "), std::string::npos) << shown;
  // The first Esc cancels the edit; the second finds none open and closes the settings.
  menu.handle_key_event(key(KeyCode::Esc));
  EXPECT_EQ(menu.handle_key_event(key(KeyCode::Esc)), Answer(actions::SettingsClosed{}));
}

}  // namespace
}  // namespace tui::components::settings_menu
