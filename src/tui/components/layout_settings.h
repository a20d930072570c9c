// The settings menu's Layout tab: the panel layout and the width from which
// the automatic layout shows two panels.
#pragma once

#include <cstdint>
#include <optional>

#include "common/term/buffer.h"
#include "common/term/event.h"
#include "tui/actions/action.h"
#include "tui/theme/theme_config.h"

namespace tui::components::settings_menu {

enum class WideColumnsSource : std::uint8_t { Environment, ConfigFile, Default };

struct LayoutSettings {
  std::size_t selected = 0;  // 0 the layout row, 1 the width row
  std::uint16_t wide_columns = 160;
  mutable std::uint16_t terminal_width = 0;  // of the last draw
  theme::PanelLayout layout = theme::PanelLayout::Auto;
  WideColumnsSource source = WideColumnsSource::Default;

  std::optional<actions::Action> handle_key_event(const term::KeyEvent& key);
  void draw(term::Buffer& buffer, term::Rect area) const;
};

}  // namespace tui::components::settings_menu
