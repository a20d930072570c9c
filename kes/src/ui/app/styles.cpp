/*
 * Builds the whole set of looks in one place, combining a foreground colour with modifiers, for
 * the drawing code to read from a single AppStyles value.
 */
#include "ui/app/styles.h"

namespace ui::app {

AppStyles AppStyles::make() {
  using term::Color;
  using term::Modifiers;
  using term::Named;
  using term::Style;
  const Color red = Color::named(Named::Red);
  const Color magenta = Color::named(Named::Magenta);
  // Starts from default styles; normal is not set below and so stays plain.
  AppStyles s;
  s.dim = Style{}.with(Modifiers::kDim);
  s.current_line = Style{}.with(Modifiers::kReversed);
  s.file_header = term::fg(magenta);
  s.current_file_header = Style{}.with(Modifiers::kReversed);
  s.selected_match = term::fg(red).with(Modifiers::kBold | Modifiers::kReversed);
  // Selected matches are reversed whether current or not, so the underline alone marks the current
  // one. A deselected match gains both when it becomes current.
  s.current_selected_match =
      term::fg(red).with(Modifiers::kBold | Modifiers::kUnderlined | Modifiers::kReversed);
  s.deselected_match = term::fg(red).with(Modifiers::kCrossedOut);
  s.current_deselected_match =
      term::fg(red).with(Modifiers::kUnderlined | Modifiers::kReversed | Modifiers::kCrossedOut);
  s.replaced_text = term::fg(red).with(Modifiers::kCrossedOut);
  s.replacement_text = term::fg(Color::named(Named::Green));
  s.status_bar = Style{}.with(Modifiers::kReversed);
  s.status_emphasis = Style{}.with(Modifiers::kBold);
  s.heading = term::fg(magenta);
  s.table_header = Style{}.with(Modifiers::kBold | Modifiers::kUnderlined);
  return s;
}

}  // namespace ui::app
