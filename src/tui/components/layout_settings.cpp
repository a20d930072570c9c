/*
 * Moves between two settings rows, changes the value of the selected one and draws both with a
 * text that explains them. handle_key_event() updates the fields first and then returns an action
 * that carries the new value, or nothing when the key has no effect on the row. The row and close
 * keys are answered before the selected row is looked at. draw() reads the same fields and stores
 * the width of its area in terminal_width, which the explanation compares with wide_columns.
 */
#include "tui/components/layout_settings.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "common/term/block.h"
#include "common/term/layout.h"
#include "common/term/paragraph.h"
#include "common/term/text.h"

namespace tui::components::settings_menu {

namespace {

using term::KeyCode;
using theme::PanelLayout;

// Pads to 20 bytes so that the values of both rows start in the same column: "Panel layout" has 12
// characters and gets 8 spaces. A longer label comes back as it is, and the size check keeps the
// unsigned 20 - out.size() from wrapping round.
std::string padded(std::string_view label) {
  std::string out(label);
  if (out.size() < 20) out.append(20 - out.size(), ' ');
  return out;
}

// Cycles auto, dual, single and back to auto. Single leaves the switch and shares the final
// return.
PanelLayout next(PanelLayout layout) {
  switch (layout) {
    case PanelLayout::Auto: return PanelLayout::Dual;
    case PanelLayout::Dual: return PanelLayout::Single;
    case PanelLayout::Single: break;
  }
  return PanelLayout::Auto;
}

// The exact reverse of next(), so Right and then Left gives back the starting layout. A new layout
// needs a place in both switches, or the two directions no longer undo each other.
PanelLayout previous(PanelLayout layout) {
  switch (layout) {
    case PanelLayout::Auto: return PanelLayout::Single;
    case PanelLayout::Single: return PanelLayout::Dual;
    case PanelLayout::Dual: break;
  }
  return PanelLayout::Auto;
}

std::string_view shown_name(PanelLayout layout) {
  switch (layout) {
    case PanelLayout::Auto: return "auto";
    case PanelLayout::Dual: return "dual";
    case PanelLayout::Single: break;
  }
  return "single";
}

}  // namespace

std::optional<actions::Action> LayoutSettings::handle_key_event(const term::KeyEvent& key) {
  // ch is compared only for a Char key. Space acts as a second Right, but on the layout row alone.
  const bool space = key.code == KeyCode::Char && key.ch == ' ';
  switch (key.code) {
    case KeyCode::Up: selected = 0; return actions::Render{};
    case KeyCode::Down: selected = 1; return actions::Render{};
    case KeyCode::Enter:
    case KeyCode::Esc: return actions::SettingsClosed{};
    default: break;
  }
  const bool left = key.code == KeyCode::Left, right = key.code == KeyCode::Right;
  if (selected == 0) {
    if (right || space) {
      layout = next(layout);
      return actions::PanelLayoutChanged{layout};
    }
    if (left) {
      layout = previous(layout);
      return actions::PanelLayoutChanged{layout};
    }
    return std::nullopt;
  }
  // A width that came from the environment is left alone, because the variable overrides what this
  // tab would store.
  if (!(left || right) || source == WideColumnsSource::Environment) return std::nullopt;
  // An int can hold the step before it is bounded: 5 - 10 is -5 here and not a wrapped 16-bit
  // value.
  int width = wide_columns;
  width = right ? std::min(width + 10, 65535) : std::max(width - 10, 0);
  // Holds the width between 40 and 1000, so the cast below loses nothing. 160 with Right gives
  // 170, while 45 with Left gives 35 and then 40. A stored width outside the range is pulled to
  // the nearer bound by either key: 2000 with Left gives 1990 and then 1000.
  width = std::clamp(width, 40, 1000);
  // At a bound the step cancels out, as 1000 with Right gives 1010 and then 1000 again. No action
  // is sent then, and source stays as it was.
  if (width == wide_columns) return std::nullopt;
  wide_columns = static_cast<std::uint16_t>(width);
  // From here on draw() describes the width as saved in the config file and no longer as the
  // default.
  source = WideColumnsSource::ConfigFile;
  return actions::WideColumnsChanged{wide_columns};
}

void LayoutSettings::draw(term::Buffer& buffer, term::Rect area) const {
  terminal_width = area.width;
  const term::Style bold = term::Style{}.with(term::Modifiers::kBold);
  const term::Style italic = term::Style{}.with(term::Modifiers::kItalic);
  const term::Style reversed = term::Style{}.with(term::Modifiers::kReversed);
  term::Block frame = term::Block::bordered().titled(term::Line(" Layout settings "));
  frame.render(area, buffer);
  // The two value lines leave the third row of the first part blank, as a gap. The explanation
  // takes the height that remains, and the last row is for the key hint.
  const auto parts = term::split(frame.inner(area), term::Direction::Vertical,
                                 {term::Constraint::length(3), term::Constraint::min(4), term::Constraint::length(1)});
  term::Paragraph values;
  values.text.lines = {
      term::Line(padded("Panel layout") + fmt::format("< {} >", shown_name(layout)),
                 selected == 0 ? reversed : term::Style{}),
      term::Line(padded("Two panels from") + fmt::format("< {} columns >", wide_columns),
                 selected == 1 ? reversed : term::Style{})};
  values.render(parts[0], buffer);

  // The limit itself counts as wide enough: with wide_columns at 160, a width of 160 gives two
  // panels and 159 gives one. This describes the auto layout, whichever layout is chosen.
  const std::string outcome = terminal_width >= wide_columns ? "two panels" : "one panel at a time";
  term::Paragraph about;
  about.wrap = term::Wrap{false};
  if (selected == 0) {
    about.text.lines = {
        term::Line("Panel layout", bold),
        term::Line(fmt::format("auto: Before and After side by side from {} columns, one at a time below that - this "
                               "terminal is {} columns wide, so {}. dual: always side by side. single: always one at "
                               "a time, Tab switches.",
                               wide_columns, terminal_width, outcome)),
        term::Line("Also the v key, anywhere in the diff.", italic)};
  } else {
    // The Environment text tells the user why handle_key_event() ignores the arrows on this row.
    std::string origin;
    switch (source) {
      case WideColumnsSource::Environment:
        origin = "Set by VELTRANE_WIDE_COLUMNS, which overrides this tab: unset it to change the width here.";
        break;
      case WideColumnsSource::ConfigFile: origin = "Saved in the config file as `wide_columns`."; break;
      case WideColumnsSource::Default:
        origin = "The default, 160: two 80-column panels. VELTRANE_WIDE_COLUMNS overrides it for one run.";
        break;
    }
    about.text.lines = {
        term::Line("Two panels from", bold),
        term::Line(fmt::format("The auto layout shows Before and After side by side from {} columns, and one at a time "
                               "below that. This terminal is {} columns wide: {}.",
                               wide_columns, terminal_width, outcome)),
        term::Line(origin, italic)};
  }
  about.render(parts[1], buffer);
  buffer.set_line(parts[2].x, parts[2].y,
                  term::Line("↑/↓ move  ←/→ change  Tab next tab  Enter or Esc close",
                             term::Style{}.with(term::Modifiers::kDim)),
                  parts[2].width);
}

}  // namespace tui::components::settings_menu
