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

}  // namespace tui::components::help_modal
