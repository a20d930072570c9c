/*
 * Checks the help modal by its answers to keys and by the cells it draws into a buffer. The first
 * case needs no drawing, the second compares whole rows at several scroll offsets, and the third
 * swaps the shared custom palette for a moment to follow two colours into the legend.
 */
#include "tui/components/help_modal.h"

#include <gtest/gtest.h>

#include <string>

#include "tui/term_color.h"

namespace tui::components::help_modal {
namespace {

using term::KeyCode;
using term::KeyEvent;

// The default area is 12 rows high, which leaves ten for text between the borders.
std::vector<std::string> drawn(const HelpModal& help, term::Rect area = {0, 0, 100, 12}) {
  term::Buffer buffer(area);
  help.draw(buffer, area);
  return buffer.rows();
}

TEST(HelpModal, KeysScrollCloseOrAreIgnored) {
  struct Case {
    KeyEvent key;
    std::uint16_t from, to;
    std::optional<actions::Action> answer;
  };
  // from and to are the scroll before and after the key. The rows starting at 0xFFFF and 0 pin
  // both ends, where a step must neither wrap nor change the answer.
  for (const auto& c : std::vector<Case>{
           {KeyEvent::chr('j'), 0, 1, actions::Render{}},
           {KeyEvent::key(KeyCode::Down), 0xFFFF, 0xFFFF, actions::Render{}},
           {KeyEvent::chr('k'), 0, 0, actions::Render{}},
           {KeyEvent::key(KeyCode::Up), 3, 2, actions::Render{}},
           {KeyEvent::chr('?'), 3, 3, actions::DialogCancelled{}},
           {KeyEvent::key(KeyCode::Esc), 3, 3, actions::DialogCancelled{}},
           {KeyEvent::chr('q'), 3, 3, std::nullopt},
       }) {
    HelpModal help{c.from, theme::OverlayTheme::Dracula};
    EXPECT_EQ(help.handle_key_event(c.key), c.answer) << c.from;
    EXPECT_EQ(help.scroll, c.to);
  }
}

TEST(HelpModal, DrawsTheLegendThenTheTextAndScrollsPastTheEnd) {
  HelpModal help{0, theme::OverlayTheme::Dracula};
  auto rows = drawn(help);
  EXPECT_TRUE(rows[0].starts_with("┌ Help - j/k scroll, ? or Esc to close ──")) << rows[0];
  EXPECT_TRUE(rows[1].starts_with("│Colors (current theme)"));
  EXPECT_TRUE(rows[2].starts_with("│   inserted   deleted   moved   updated   cursor/counterpart   search match "));
  EXPECT_TRUE(rows[4].starts_with("│Navigation "));
  EXPECT_TRUE(rows[5].starts_with("│  Tab              Switch the active panel (Before/After)"));
  help.scroll = 4;
  EXPECT_TRUE(drawn(help)[1].starts_with("│  Tab "));
  // Legend, blank line, then the text: past its end the box is empty.
  const auto content = static_cast<std::uint16_t>(help_lines().size() + 3);
  // With the three lines ahead of the text counted in, this is the index of the very last line,
  // which therefore lands on the first row inside the border.
  help.scroll = content - 1;
  rows = drawn(help);
  EXPECT_TRUE(rows[1].starts_with("│  veltrane - fast, robust, accurate content-aware diffing"));
  EXPECT_EQ(rows[2].find_first_not_of("│ "), std::string::npos);
  help.scroll = content;
  rows = drawn(help);
  for (std::size_t row = 1; row + 1 < rows.size(); ++row) EXPECT_EQ(rows[row].find_first_not_of("│ "), std::string::npos);
}

TEST(HelpModal, TheLegendUsesTheThemeColoursCustomIncluded) {
  // CUSTOM_PALETTE is shared by the whole process, so its value is kept here and put back, or
  // reset if there was none, right after drawing.
  const auto saved = theme::CUSTOM_PALETTE.get();
  auto custom = saved.value_or(theme::CustomPalette{});
  custom.insert_bg = "#010203";
  custom.search_bg = "#0a0b0c";
  theme::CUSTOM_PALETTE.set(custom);
  HelpModal help{0, theme::OverlayTheme::Custom};
  term::Buffer buffer({0, 0, 100, 5});
  help.draw(buffer, buffer.area());
  if (saved) {
    theme::CUSTOM_PALETTE.set(*saved);
  } else {
    theme::CUSTOM_PALETTE.reset();
  }
  const auto colours = theme::palette(theme::OverlayTheme::Custom);
  // Column 0 is the border and columns 1 and 2 are the leading gap, so the first label starts at
  // column 3; row 2 follows the border and the heading.
  EXPECT_EQ(buffer.at(3, 2).bg, term::Color::rgb(1, 2, 3));  // " inserted "
  EXPECT_EQ(buffer.at(3, 2).fg, to_term(colours.overlay_fg));
  // The string spells out the legend up to the last label, so its length is that label's offset
  // inside the box; the left border adds the 1.
  const std::size_t search_x = std::string("   inserted   deleted   moved   updated   cursor/counterpart  ").size();
  EXPECT_EQ(buffer.at(static_cast<std::uint16_t>(search_x + 1), 2).bg, term::Color::rgb(10, 11, 12));
  EXPECT_EQ(buffer.at(2, 2).bg, term::Color::reset());  // the gap before the first label
}

}  // namespace
}  // namespace tui::components::help_modal
