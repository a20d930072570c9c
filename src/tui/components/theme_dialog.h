// The settings menu's Colors tab: colour theme, syntax theme, syntax
// colouring and the nine editable colours of the custom palette.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/term/buffer.h"
#include "common/term/event.h"
#include "tui/actions/action.h"
#include "tui/theme/palette.h"

namespace tui::components::theme_dialog {

inline constexpr std::size_t kRows = 12;

struct ThemeDialog {
  std::vector<theme::OverlayTheme> themes;
  std::vector<std::string> syntax_themes;  // sorted
  theme::CustomPalette palette;
  std::optional<std::string> edit_buffer;
  std::size_t theme_index = 0;
  std::size_t syntax_theme_index = 0;
  std::size_t row = 0;
  bool syntax_enabled = true;

  // `syntax_themes` is sorted here; a missing name falls back to the default one.
  ThemeDialog(theme::OverlayTheme current, std::vector<std::string> syntax_themes,
              const std::optional<std::string>& current_syntax_theme, bool syntax_enabled);

  std::optional<actions::Action> handle_key_event(const term::KeyEvent& key);
  void draw(term::Buffer& buffer, term::Rect area) const;
  bool editing() const { return edit_buffer.has_value(); }
};

// The palette's text for colour row 3..11, in the tab's order.
std::string& colour_of(theme::CustomPalette& palette, std::size_t row);
const std::string& colour_of(const theme::CustomPalette& palette, std::size_t row);

}  // namespace tui::components::theme_dialog
