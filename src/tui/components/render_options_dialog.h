// The settings menu's Highlighting tab: the two presets, one check box per
// render option in three groups, and the node highlight.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "common/term/buffer.h"
#include "common/term/event.h"
#include "diff/text/render_options.h"
#include "tui/actions/action.h"
#include "tui/components/render_options_dialog_example.h"
#include "tui/settings_examples.h"
#include "tui/theme/palette.h"

namespace tui::components::render_options_dialog {

using diff::text::render_options::RenderOptions;

struct Row {
  enum class Kind { Preset, Option, NodeHighlight } kind;
  std::size_t index = 0;  // preset or option
  friend bool operator==(const Row&, const Row&) = default;
};

inline constexpr std::size_t kRowCount = 13;
// Preset 0, preset 1, the options group by group, the node highlight.
const std::array<Row, kRowCount>& rows();

std::string_view option_description(std::size_t option);
// "Minimal", "Extended" or "custom".
std::string_view preset_label(const RenderOptions& options);

struct RenderOptionsDialog {
  // The last view drawn; a new selection or new options compute another.
  mutable std::optional<ExampleView> example_view;
  std::size_t selected = 0;
  // None while a non-code viewer is open: the tab has nothing to show.
  const SettingsExample* example = nullptr;
  RenderOptions options;
  bool node_highlight = false;
  // Read at every draw, so a theme chosen on the Colors tab shows at once.
  theme::OverlayTheme theme = theme::OverlayTheme::Dracula;
  Painter painter = settings_examples::painted;

  RenderOptionsDialog(RenderOptions current, bool node_highlight_on, theme::OverlayTheme overlay_theme,
                      const SettingsExample* shown_example);

  bool has_example() const { return example != nullptr; }
  std::optional<actions::Action> handle_key_event(const term::KeyEvent& key);
  void draw(term::Buffer& buffer, term::Rect area) const;
  void draw_non_code(term::Buffer& buffer, term::Rect area) const;
  // The cached view, computed first when its key is stale; none without an
  // example or when it cannot be painted.
  const ExampleView* current_view() const;
};

}  // namespace tui::components::render_options_dialog
