// The full-screen settings menu: a tab bar over the Highlighting, Layout and
// Colors tabs. Every change is answered at once; closing undoes nothing.
#pragma once

#include <cstdint>
#include <optional>

#include "common/term/buffer.h"
#include "common/term/event.h"
#include "tui/actions/action.h"
#include "tui/components/layout_settings.h"
#include "tui/components/render_options_dialog.h"
#include "tui/components/theme_dialog.h"

namespace tui::components::settings_menu {

enum class Tab : std::uint8_t { Highlighting, Layout, Colors };

struct SettingsMenu {
  Tab tab = Tab::Highlighting;
  render_options_dialog::RenderOptionsDialog highlighting;
  LayoutSettings layout;
  theme_dialog::ThemeDialog colors;

  std::optional<actions::Action> handle_key_event(const term::KeyEvent& key);
  void draw(term::Buffer& buffer, term::Rect area) const;
};

}  // namespace tui::components::settings_menu
