/*
 * Handles the keys of a twelve-row settings tab and draws it as a centred box. Rows 0 to 2 choose
 * theme, syntax theme and syntax colouring; rows 3 to 11 are colours, which colour_of ties to
 * palette members through one table. A key changes the dialog's own state first, and the returned
 * action tells the caller what to apply; an empty result means the key was not used. While
 * edit_buffer holds a text, all keys go to that edit. Drawing only reads the state.
 */
#include "tui/components/theme_dialog.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "common/term/block.h"
#include "common/term/clear.h"
#include "common/term/text.h"
#include "common/utf8.h"
#include "tui/term_color.h"
#include "tui/theme/color.h"
#include "tui/theme/storage.h"

namespace tui::components::theme_dialog {

namespace {

using term::KeyCode;

// Looked up only when the caller passes no syntax theme name.
constexpr std::string_view kDefaultSyntaxTheme = "base16-ocean.dark";

// Pairs a label with a pointer to member, so drawing and editing share one order and cannot drift
// apart.
struct ColourRow {
  std::string_view label;
  std::string theme::CustomPalette::*field;
};
// Entry i belongs to row i + 3. A new entry also needs a larger kRows, or the cursor never reaches
// it.
constexpr std::array<ColourRow, 9> kColourRows = {{
    {"Insert", &theme::CustomPalette::insert_bg},
    {"Delete", &theme::CustomPalette::delete_bg},
    {"Update", &theme::CustomPalette::update_bg},
    {"Move", &theme::CustomPalette::move_bg},
    {"Cursor counterpart", &theme::CustomPalette::cross_highlight_bg},
    {"Search match", &theme::CustomPalette::search_bg},
    {"Overlay text", &theme::CustomPalette::overlay_fg},
    {"\"Before\" title", &theme::CustomPalette::before_title_fg},
    {"\"After\" title", &theme::CustomPalette::after_title_fg},
}};

// Takes char32_t so that a typed character is compared whole. A negative char converts to a huge
// value and is refused.
bool is_hex_digit(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Fills up to 20 bytes so that the values start in one column; a longer label is kept whole.
std::string padded(std::string_view label) {
  std::string out(label);
  if (out.size() < 20) out.append(20 - out.size(), ' ');
  return out;
}

// Six hex digits after trimming white space and leading '#'s.
std::optional<std::string> canonical_colour(std::string_view text) {
  // Invalid UTF-8 becomes an empty text, which the length check below turns away.
  text = common::trim_white_space(common::is_valid_utf8(text) ? text : std::string_view{});
  while (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 || !std::all_of(text.begin(), text.end(), [](char c) { return is_hex_digit(c); })) {
    return std::nullopt;
  }
  if (!theme::parse_hex_color(text)) return std::nullopt;
  // Stores a single spelling, so "##AABBCC" and "aabbcc" both give "#aabbcc".
  std::string out = "#";
  for (char c : text) out += static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
  return out;
}

// Tries the text being typed first, then the stored one. With "#12" typed the swatch keeps the old
// colour and changes only at the sixth digit; if neither can be read, the terminal's default is
// used.
term::Color swatch_colour(std::string_view shown, std::string_view stored) {
  for (std::string_view text : {shown, stored}) {
    if (auto canonical = canonical_colour(text)) {
      if (auto parsed = theme::parse_hex_color(*canonical)) return to_term(*parsed);
    }
  }
  return term::Color::reset();
}

}  // namespace

// Rows 3 to 11 only: a smaller row wraps round in the unsigned subtraction, and at() then throws.
std::string& colour_of(theme::CustomPalette& palette, std::size_t row) { return palette.*kColourRows.at(row - 3).field; }
const std::string& colour_of(const theme::CustomPalette& palette, std::size_t row) {
  return palette.*kColourRows.at(row - 3).field;
}

ThemeDialog::ThemeDialog(theme::OverlayTheme current, std::vector<std::string> names,
                         const std::optional<std::string>& current_syntax_theme, bool enabled)
    : themes(theme::OVERLAY_THEMES.begin(), theme::OVERLAY_THEMES.end()),
      syntax_themes(std::move(names)),
      palette(theme::CustomPalette::from_palette(theme::palette(current))),
      syntax_enabled(enabled) {
  // Sorted before the lookup below, because syntax_theme_index counts in the sorted list.
  std::sort(syntax_themes.begin(), syntax_themes.end());
  theme_index = static_cast<std::size_t>(std::find(themes.begin(), themes.end(), current) - themes.begin());
  if (theme_index >= themes.size()) theme_index = 0;
  // A name that is given but not in the list selects the first entry; so does the default when it
  // is absent.
  const std::string wanted = current_syntax_theme.value_or(std::string(kDefaultSyntaxTheme));
  const auto at = std::find(syntax_themes.begin(), syntax_themes.end(), wanted);
  syntax_theme_index = at == syntax_themes.end() ? 0 : static_cast<std::size_t>(at - syntax_themes.begin());
}

// Works in two modes, text edit and row navigation. Render asks for a redraw only; the other
// actions carry a change or a close.
std::optional<actions::Action> ThemeDialog::handle_key_event(const term::KeyEvent& key) {
  // Each path in here returns, so Up and Down cannot move row during an edit and Enter stores into
  // the row where it began.
  if (edit_buffer) {
    std::string& text = *edit_buffer;
    if (key.code == KeyCode::Esc) {
      edit_buffer.reset();
    } else if (key.code == KeyCode::Backspace) {
      if (!text.empty()) text.pop_back();
    } else if (key.code == KeyCode::Char && key.ch == '#') {
      text += '#';
    } else if (key.code == KeyCode::Char && is_hex_digit(key.ch)) {
      // With no digits yet the search gives npos, which min turns into the text's length, so the
      // count below is zero.
      const std::size_t hashes = std::min(text.find_first_not_of('#'), text.size());
      // Counts what follows the leading '#'s: "#12345" has five and takes one more, "#123456"
      // ignores further digits.
      if (text.size() - hashes <= 5) text += static_cast<char>(key.ch);
    } else if (key.code == KeyCode::Enter) {
      const auto colour = canonical_colour(text);
      // The result must be worked out before this reset, since text refers to the string inside
      // edit_buffer and dangles afterwards. An unusable text ends the edit and leaves the palette
      // as it was.
      edit_buffer.reset();
      if (colour) {
        colour_of(palette, row) = *colour;
        // Saves all nine colours, not just the edited one, so an edit under another theme turns
        // that theme's colours into the custom palette. The save comes before the returned action,
        // so it has run when the caller handles ThemeChanged.
        theme::save_custom_palette(palette);
        theme_index = static_cast<std::size_t>(std::find(themes.begin(), themes.end(), theme::OverlayTheme::Custom) -
                                               themes.begin());
        return actions::ThemeChanged{theme::OverlayTheme::Custom};
      }
    }
    return actions::Render{};
  }
  const bool left = key.code == KeyCode::Left, right = key.code == KeyCode::Right;
  const bool space = key.code == KeyCode::Char && key.ch == ' ';
  switch (key.code) {
    case KeyCode::Up:
      if (row > 0) --row;
      return actions::Render{};
    case KeyCode::Down:
      if (row + 1 < kRows) ++row;
      return actions::Render{};
    case KeyCode::Esc: return actions::SettingsClosed{};
    case KeyCode::Enter:
      if (row < 3) return actions::SettingsClosed{};
      // Starts from the stored text; a full six digits must be shortened with Backspace before new
      // ones are taken.
      edit_buffer = colour_of(palette, row);
      return actions::Render{};
    default: break;
  }
  if (row == 0 && (left || right) && !themes.empty()) {
    if (left && theme_index > 0) --theme_index;
    if (right && theme_index + 1 < themes.size()) ++theme_index;
    // The colour rows follow the chosen theme at once, so a later edit builds on what is shown. At
    // either end of the list the same theme is reported again.
    palette = theme::CustomPalette::from_palette(theme::palette(themes[theme_index]));
    return actions::ThemeChanged{themes[theme_index]};
  }
  if (row == 1 && (left || right)) {
    if (syntax_themes.empty()) return std::nullopt;
    if (left && syntax_theme_index > 0) --syntax_theme_index;
    if (right && syntax_theme_index + 1 < syntax_themes.size()) ++syntax_theme_index;
    return actions::SyntaxThemeChanged{syntax_themes[syntax_theme_index]};
  }
  if (row == 2 && (left || right || space)) {
    // Left, Right and space all flip the value, as there are only two.
    syntax_enabled = !syntax_enabled;
    return actions::SyntaxHighlightingChanged{syntax_enabled};
  }
  return std::nullopt;
}

void ThemeDialog::draw(term::Buffer& buffer, term::Rect area) const {
  using term::Color;
  using term::Named;
  // Twelve rows plus two borders need 14 lines; a smaller area shrinks the box, which also keeps
  // the centring subtractions from going below zero.
  const auto width = std::min<std::uint16_t>(area.width, 52);
  const auto height = std::min<std::uint16_t>(area.height, 14);
  const term::Rect box{static_cast<std::uint16_t>(area.x + (area.width - width) / 2),
                       static_cast<std::uint16_t>(area.y + (area.height - height) / 2), width, height};
  term::clear(box, buffer);
  term::Block block = term::Block::bordered().titled(
      term::Line(" Colors ", term::fg(Color::named(Named::Cyan)).with(term::Modifiers::kBold)));
  block.render(box, buffer);
  const std::string_view footer = edit_buffer ? " type #rrggbb | Enter: apply | Esc: cancel edit "
                                              : " ←/→: change | Enter: edit a color | Esc: close ";
  // The footer overwrites the bottom border between the corners, so it comes after the block is
  // rendered. The test keeps it off the title's row and keeps the width above zero.
  if (box.height >= 2 && box.width > 2) {
    buffer.set_stringn(static_cast<std::uint16_t>(box.x + 1), static_cast<std::uint16_t>(box.y + box.height - 1), footer,
                       box.width - 2, term::Style{});
  }
  const term::Rect inner = block.inner(box);
  const term::Style cyan = term::fg(Color::named(Named::Cyan));
  for (std::size_t r = 0; r < kRows && r < inner.height; ++r) {
    term::Line line;
    line.spans.emplace_back(r == row ? "> " : "  ");
    if (r < 3) {
      static constexpr std::array<std::string_view, 3> kLabels = {"Theme:", "Syntax theme:", "Syntax colors:"};
      line.spans.emplace_back(padded(kLabels[r]));
      std::string value;
      if (r == 0) value = themes.empty() ? "" : std::string(theme::display_name(themes[theme_index]));
      if (r == 1) value = syntax_themes.empty() ? "(none)" : syntax_themes[syntax_theme_index];
      if (r == 2) value = syntax_enabled ? "on" : "off";
      line.spans.emplace_back(fmt::format("< {} >", value), cyan);
    } else {
      const std::string& stored = colour_of(palette, r);
      const bool edited = edit_buffer && r == row;
      // The underscore stands for the text cursor and is never part of edit_buffer.
      const std::string shown = edited ? *edit_buffer + "_" : stored;
      line.spans.emplace_back(padded(kColourRows[r - 3].label));
      line.spans.emplace_back("███", term::fg(swatch_colour(edited ? *edit_buffer : stored, stored)));
      line.spans.emplace_back("  " + common::lossy_utf8(shown));
    }
    buffer.set_line(inner.x, static_cast<std::uint16_t>(inner.y + r), line, inner.width);
  }
}

}  // namespace tui::components::theme_dialog
