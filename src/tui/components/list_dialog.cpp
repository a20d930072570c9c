/*
 * Draws a framed, scrolling list with a hint row under it. render_list_dialog() passes the title
 * and each visible item through one_line_safe(), clamps the selection to the list and asks
 * list_window_start() which item goes on the first row, so no scroll position is kept between
 * calls.
 */
#include "tui/components/list_dialog.h"

#include <algorithm>

#include "common/term/block.h"
#include "common/term/layout.h"
#include "common/term/paragraph.h"
#include "tui/job/display_safe.h"

namespace tui::components {

// With 10 rows, selections 0 to 9 start at item 0, and selection 12 starts at 12 + 1 - 10 = 3,
// which puts it on the last row.
std::size_t list_window_start(std::size_t selected, std::size_t rows) {
  if (rows == 0 || selected < rows) return 0;
  return selected + 1 - rows;
}

// Each character is replaced on its own, so a "\r\n" pair becomes two spaces.
std::string one_line_safe(std::string_view text) {
  std::string out = job::display_safe(text);
  std::replace_if(out.begin(), out.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
  return out;
}

void render_list_dialog(term::Buffer& buffer, term::Rect area, const term::Line& title,
                        const std::vector<std::string>& items, std::size_t selected, std::string_view hint) {
  const auto parts = term::split(area, term::Direction::Vertical, {term::Constraint::min(1), term::Constraint::length(1)});
  term::Line safe_title;
  // Goes span by span so that each keeps its own style.
  for (const auto& span : title.spans) safe_title.spans.push_back(term::Span(one_line_safe(span.content), span.style));
  term::Block block = term::Block::bordered(term::BorderType::Rounded).titled(std::move(safe_title));
  block.border_style = term::fg(term::Color::named(term::Named::Cyan));
  block.render(parts[0], buffer);
  const term::Rect inner = block.inner(parts[0]);
  if (!items.empty()) {
    // A selection past the end falls on the last item. This must stay inside the empty check, as
    // size() - 1 would wrap round for an empty list.
    selected = std::min(selected, items.size() - 1);
    const std::size_t start = list_window_start(selected, inner.height);
    for (std::size_t row = 0; row < inner.height && start + row < items.size(); ++row) {
      const std::size_t index = start + row;
      const term::Style style = index == selected ? term::bg(term::Color::named(term::Named::Blue)).with(term::Modifiers::kBold)
                                                  : term::Style{};
      const term::Rect line_area{inner.x, static_cast<std::uint16_t>(inner.y + row), inner.width, 1};
      // Styles the full width of the row, so the highlight does not end with the item's text.
      if (index == selected) buffer.set_style(line_area, style);
      term::Paragraph p;
      p.text = term::Text({term::Line(one_line_safe(items[index]), style)});
      p.render(line_area, buffer);
    }
  }
  term::Paragraph hint_row;
  hint_row.text = term::Text({term::Line(std::string(hint), term::Style{}.with(term::Modifiers::kDim))});
  hint_row.render(parts[1], buffer);
}

}  // namespace tui::components
