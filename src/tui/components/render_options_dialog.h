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
  std::size_t selected = 0;
  RenderOptions options;
  bool node_highlight = false;
  bool has_example = true;  // false while a non-code viewer is open

  RenderOptionsDialog(RenderOptions current, bool node_highlight_on, bool with_example);

  std::optional<actions::Action> handle_key_event(const term::KeyEvent& key);
  void draw(term::Buffer& buffer, term::Rect area) const;
  void draw_non_code(term::Buffer& buffer, term::Rect area) const;
};

}  // namespace tui::components::render_options_dialog
