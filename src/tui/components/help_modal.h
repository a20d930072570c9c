// The key reference and the colour legend of the current theme.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/term/buffer.h"
#include "common/term/event.h"
#include "tui/actions/action.h"
#include "tui/theme/palette.h"

namespace tui::components::help_modal {

struct HelpModal {
  std::uint16_t scroll = 0;
  theme::OverlayTheme theme = theme::OverlayTheme::Dracula;

  std::optional<actions::Action> handle_key_event(const term::KeyEvent& key);
  void draw(term::Buffer& buffer, term::Rect area) const;
};

// The reference text, one entry per line.
const std::vector<std::string_view>& help_lines();

// One entry of the reference's key column, under its section heading.
struct HelpKey {
  std::string_view section;
  std::string_view keys;  // "h/j/k/l", "Ctrl-d/Ctrl-u", "q or Esc"
  friend auto operator<=>(const HelpKey&, const HelpKey&) = default;
};
// Every entry that names keys, in the reference's order.
std::vector<HelpKey> help_keys();

}  // namespace tui::components::help_modal
