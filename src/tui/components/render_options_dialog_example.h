// The Highlighting tab's live example: both sides painted with the options
// as they are, the bytes the selected row would repaint marked, and a note
// when the row has nothing to show.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/term/buffer.h"
#include "diff/text/render_options.h"
#include "tui/settings_examples.h"
#include "tui/theme/palette.h"

namespace tui::components::render_options_dialog {

using diff::text::render_options::RenderOptions;
using settings_examples::PaintedExample;
using settings_examples::SettingsExample;

// Paints an example; tests put in paintings of their own.
using Painter = std::function<std::optional<PaintedExample>(const SettingsExample&, const RenderOptions&)>;

struct ExampleView {
  // What the view was computed for.
  std::size_t selected = 0;
  RenderOptions options;

  PaintedExample painting;
  std::vector<bool> before_marks;  // one per byte of its side
  std::vector<bool> after_marks;
  std::optional<std::string> note;
};

// None when the example cannot be painted with `options`.
std::optional<ExampleView> compute_example_view(const SettingsExample& example, std::size_t selected,
                                                const RenderOptions& options, const Painter& painter);

// Before and after side by side from 100 columns, else one above the other.
void draw_example_panes(const ExampleView& view, theme::OverlayTheme theme, term::Buffer& buffer, term::Rect area);

}  // namespace tui::components::render_options_dialog
