/*
 * Routes keys and drawing to one of three settings tabs, picked by the shared `tab` field. A key
 * is first tested as a tab switch; otherwise it goes to the open tab, whose answer is returned
 * unchanged. Drawing puts the tab bar on the top row and gives the rest of the area to the open
 * tab.
 */
#include "tui/components/settings_menu.h"

#include "common/term/clear.h"
#include "common/term/text.h"

namespace tui::components::settings_menu {

std::optional<actions::Action> SettingsMenu::handle_key_event(const term::KeyEvent& key) {
  // A colour being typed keeps every key, Tab included.
  const bool editing = tab == Tab::Colors && colors.editing();
  if (!editing && (key.code == term::KeyCode::Tab || key.code == term::KeyCode::BackTab)) {
    // Going back is a step of +2 modulo 3, which avoids a negative value: from Highlighting, (0 +
    // 2) % 3 is 2, Colors. The 3 must match the number of `Tab` values.
    const int step = key.code == term::KeyCode::Tab ? 1 : 2;
    tab = static_cast<Tab>((static_cast<int>(tab) + step) % 3);
    return actions::Render{};
  }
  switch (tab) {
    case Tab::Highlighting: return highlighting.handle_key_event(key);
    case Tab::Layout: return layout.handle_key_event(key);
    case Tab::Colors: return colors.handle_key_event(key);
  }
  return std::nullopt;
}

void SettingsMenu::draw(term::Buffer& buffer, term::Rect area) const {
  term::clear(area, buffer);
  // Without a row for the bar, `height - 1` below would wrap to 65535.
  if (area.height == 0) return;
  const term::Style bold = term::Style{}.with(term::Modifiers::kBold);
  const term::Style active = term::Style{}.with(term::Modifiers::kBold).with(term::Modifiers::kReversed);
  const auto piece = [&](const char* text, Tab which) { return term::Span(text, tab == which ? active : term::Style{}); };
  term::Line bar({term::Span(" Settings ", bold), term::Span(" "), piece(" Highlighting ", Tab::Highlighting),
                  term::Span(" "), piece(" Layout ", Tab::Layout), term::Span(" "), piece(" Colors ", Tab::Colors),
                  term::Span(" "), term::Span("  Tab / Shift-Tab switch tabs", term::Style{}.with(term::Modifiers::kDim))});
  buffer.set_line(area.x, area.y, bar, area.width);
  const term::Rect body{area.x, static_cast<std::uint16_t>(area.y + 1), area.width,
                        static_cast<std::uint16_t>(area.height - 1)};
  switch (tab) {
    case Tab::Highlighting: highlighting.draw(buffer, body); break;
    case Tab::Layout: layout.draw(buffer, body); break;
    case Tab::Colors: colors.draw(buffer, body); break;
  }
}

}  // namespace tui::components::settings_menu
