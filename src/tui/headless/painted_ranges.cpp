/*
 * Passes a diff's two range lists through the render options, judging each side on a copy of its
 * original text where one was made and on the display contents otherwise. A copy is made for a
 * side whose control characters turn into spaces on display.
 */
#include "tui/headless/painted_ranges.h"

#include <variant>

#include "common/control_chars.h"

namespace tui::headless {

bool shows_controls_as_spaces(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\t' || c == '\n') continue;
    if (c == '\r') {
      // A carriage return is let through just before a newline: "a\r\nb" gives false, "a\rb" and a
      // final "a\r" give true.
      if (i + 1 == text.size() || text[i + 1] != '\n') return true;
      continue;
    }
    if (common::is_ascii_control(c)) return true;
  }
  return false;
}

OriginalTexts OriginalTexts::of(const Pair& pair) {
  OriginalTexts out;
  if (const auto* text = std::get_if<TextContents>(&pair.contents)) {
    if (shows_controls_as_spaces(text->before)) out.before = text->before;
    if (shows_controls_as_spaces(text->after)) out.after = text->after;
  }
  return out;
}

void apply_render_options(actions::DiffSessionData& data, const OriginalTexts& originals,
                          const diff::text::render_options::RenderOptions& options) {
  using diff::text::render_options::ranges_for_options;
  data.before_ranges = ranges_for_options(data.before_ranges, originals.before.value_or(data.before_contents), options);
  data.after_ranges = ranges_for_options(data.after_ranges, originals.after.value_or(data.after_contents), options);
}

}  // namespace tui::headless
