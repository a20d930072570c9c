// The render options applied to a finished diff's range lists.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "diff/text/render_options.h"
#include "tui/actions/diff_session_data.h"
#include "tui/headless/pair.h"

namespace tui::headless {

// The texts the options should judge white space on, where the display-safe
// contents differ: control characters shown as spaces are no white space.
struct OriginalTexts {
  std::optional<std::string> before;
  std::optional<std::string> after;

  // Copies only texts holding a control character that shows as a space.
  static OriginalTexts of(const Pair& pair);
};

// Whether the display-safe form of `text` turns some character into a space.
bool shows_controls_as_spaces(std::string_view text);

// Both range lists as the options paint them.
void apply_render_options(actions::DiffSessionData& data, const OriginalTexts& originals,
                          const diff::text::render_options::RenderOptions& options);

}  // namespace tui::headless
