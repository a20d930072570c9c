/*
 * Draws the member list on the left 30 percent of the area and the selected member's view on the
 * rest. While a nested viewer is open it gets the whole area and nothing of this level is drawn,
 * so a chain of viewers shows its deepest one. Otherwise draw() has the view built first, which is
 * why it is not const, and draw_view() chooses how to draw by the alternative that view holds.
 */
#include <algorithm>

#include <fmt/format.h>

#include "common/term/block.h"
#include "common/term/layout.h"
#include "common/term/paragraph.h"
#include "tui/components/content_viewer/content_viewer.h"
#include "tui/components/member_viewer/member_viewer.h"

namespace tui::components::member_viewer {
namespace {

using diff::content::container::MemberStatus;
using term::Color;
using term::Named;

Color marker_colour(char marker) {
  switch (marker) {
    case '+': return Color::named(Named::Green);
    case '-': return Color::named(Named::Red);
    case '~':
    case '>': return Color::named(Named::Yellow);
    default: return Color::reset();
  }
}

// The marker and one space form a prefix with its own style, so names line up across the rows and
// keep the default colour.
term::Line list_row(char marker, std::string text) {
  term::Style style;
  if (marker != ' ') style.with_fg(marker_colour(marker));
  return term::Line(std::vector<term::Span>{term::Span(fmt::format("{} ", marker), style), term::Span(std::move(text))});
}

void draw_boxed_text(term::Buffer& buffer, term::Rect area, const std::string& text) {
  term::Paragraph p;
  p.text = term::Text::raw(text);
  p.block = term::Block::bordered();
  p.render(area, buffer);
}

}  // namespace

void MemberViewer::draw(term::Buffer& buffer, term::Rect area, Rgb mark_colour) {
  if (nested) {
    // A nested viewer shows either pictures or members, so members() is used without a check once
    // pictures() is null.
    if (PictureViewer* p = nested->pictures()) {
      p->draw(buffer, area, mark_colour);
    } else {
      nested->members()->draw(buffer, area, mark_colour);
    }
    return;
  }
  ensure_view();
  const auto panes = term::split(area, term::Direction::Horizontal,
                                 {term::Constraint::percentage(30), term::Constraint::percentage(70)});
  draw_list(buffer, panes[0]);
  draw_view(buffer, panes[1], mark_colour);
}

void MemberViewer::draw_list(term::Buffer& buffer, term::Rect area) const {
  term::Block block = term::Block::bordered();
  block.titled(term::Line(fmt::format("{} -> {}", short_name(before_title), short_name(after_title))));
  block.render(area, buffer);
  const term::Rect inner = block.inner(area);
  const auto shown = visible();
  std::vector<term::Line> lines;
  lines.push_back(list_row(' ', "(the whole file)"));
  for (const Aligned* row : shown) {
    const std::string name = row_name(*row);
    // A differing old name wins over the status, so a renamed member gets '>' even when its
    // content changed too.
    if (row->left && row->right && before && after && before->members()[*row->left].name != name) {
      lines.push_back(list_row('>', fmt::format("{} -> {}", before->members()[*row->left].name, name)));
    } else {
      // The numeric status picks the marker: 0 unchanged, 1 changed, 2 added, 3 removed. counts()
      // relies on the same order, so a change to MemberStatus has to reach both.
      lines.push_back(list_row(" ~+-"[static_cast<std::size_t>(row->status)], name));
    }
  }
  // The selection stays a third of the way down where the list allows.
  const std::size_t h = inner.height;
  // With 30 rows and 100 lines, selection 25 starts the list at 25 - 10 = 15. Selection 95 asks
  // for 85 but is held to 100 - 30 = 70, so the list ends on its last line. The comparison before
  // each subtraction keeps the unsigned values from wrapping.
  const std::size_t wanted = selected > h / 3 ? selected - h / 3 : 0;
  const std::size_t last_start = lines.size() > h ? lines.size() - h : 0;
  const std::size_t first = std::min(wanted, last_start);
  for (std::size_t i = first; i < lines.size() && i - first < h; ++i) {
    const auto y = static_cast<std::uint16_t>(inner.y + (i - first));
    buffer.set_line(inner.x, y, lines[i], inner.width);
    // Laid over the row after its text and across the full width, so the marker and the space
    // after the name are reversed as well.
    if (i == selected) buffer.set_style({inner.x, y, inner.width, 1}, term::Style{}.with(term::Modifiers::kReversed));
  }
}

void MemberViewer::draw_view(term::Buffer& buffer, term::Rect area, Rgb mark_colour) {
  if (!view) return;
  if (auto* p = std::get_if<PictureViewer>(&*view)) {
    p->draw(buffer, area, mark_colour);
  } else if (auto* t = std::get_if<TextPairView>(&*view)) {
    t->draw(buffer, area, "");
  } else if (const auto* m = std::get_if<Message>(&*view)) {
    draw_boxed_text(buffer, area, m->text);
  } else {
    // Nested is the alternative left over, so a new one added to MemberView would show this text
    // until it gets a branch.
    draw_boxed_text(buffer, area, "A container: Enter opens it, Backspace comes back.");
  }
}

}  // namespace tui::components::member_viewer
