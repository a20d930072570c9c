// One panel's text: gutter, syntax colours, painted ranges and highlights,
// clipped to the panel with ellipsis marks.
#include <fmt/format.h>

#include <algorithm>

#include "common/control_chars.h"
#include "common/text_width.h"
#include "common/utf8.h"
#include "common/utf8_decode.h"
#include "tui/components/diff_viewer.h"
#include "tui/display_columns.h"
#include "tui/term_color.h"
#include "tui/widgets/code_viewer/paint_columns.h"

namespace tui::components::diff_viewer {

namespace {

using diff::text::render_options::TextOperation;
using widgets::code_viewer::paint_columns;

term::Style dark_grey() { return term::fg(term::Color::named(term::Named::DarkGray)); }

// Tabs are left out because they are expanded into blanks. Other control characters are skipped by
// both lay_out and line_width, so they take up no column.
bool is_control(char32_t c) { return common::is_control(c) && c != '\t'; }

std::optional<term::Color> operation_bg(TextOperation op, const theme::OverlayPalette& palette) {
  switch (op) {
    case TextOperation::Move: return to_term(palette.move_bg);
    case TextOperation::Update: return to_term(palette.update_bg);
    case TextOperation::Insert: return to_term(palette.insert_bg);
    case TextOperation::Delete: return to_term(palette.delete_bg);
    // Identical ranges end up here and get no background of their own.
    default: return std::nullopt;
  }
}

// Bytes of `range` on line `index`: a middle or last-open row ends at the
// content end so trailing blanks stay unpainted.
std::pair<std::size_t, std::size_t> columns_on(const TextRange& r, std::size_t index, std::size_t content_end) {
  const std::size_t begin = index == r.start_line ? r.start_column : 0;
  const std::size_t end = index == r.end_line ? r.end_column : content_end;
  return {begin, end};
}

bool covers(const TextRange& r, std::size_t index) { return r.start_line <= index && index <= r.end_line; }

// The visible part of one styled line between display columns [s, e).
void lay_out(const term::Line& styled, std::size_t s, std::size_t e, std::vector<term::Span>& out) {
  std::size_t column = 0;
  // Tells whether the preceding character was written, so a combining mark is not attached after
  // one that was clipped. It outlives each span because a style change can fall between a letter
  // and its mark.
  bool last_written = false;
  for (const term::Span& span : styled.spans) {
    if (column >= e) break;
    std::string visible;
    for (std::size_t at = 0; at < span.content.size();) {
      const common::Decoded d = common::decode_utf8(span.content, at);
      const std::string_view bytes = std::string_view(span.content).substr(at, d.length);
      at += d.length;
      if (d.code_point == '\t') {
        // A tab runs to the next stop, not over a fixed width: with stops every 4 columns, one at
        // column 5 would end at 8. Only its part inside [s, e) becomes blanks.
        const std::size_t next = (column / display_columns::kTabStop + 1) * display_columns::kTabStop;
        const std::size_t from = std::max(column, s), to = std::min(next, e);
        if (to > from) visible.append(to - from, ' ');
        last_written = to > from;
        column = next;
        continue;
      }
      if (is_control(d.code_point)) continue;
      // The clamp comes before the cast, as a negative width would turn into a huge unsigned one.
      const auto width = static_cast<std::size_t>(std::max(common::char_width(d.code_point), 0));
      if (width == 0) {
        if (last_written) visible.append(bytes);
        continue;
      }
      const std::size_t end = column + width;
      if (column >= s && end <= e) {
        visible.append(bytes);
        last_written = true;
      } else {
        // A wide character cut by an edge cannot be shown in half, so its visible columns become
        // blanks and the rest of the row stays aligned. With s = 6, a two-column character at
        // column 5 leaves one blank.
        const std::size_t from = std::max(column, s), to = std::min(end, e);
        if (to > from) visible.append(to - from, ' ');
        last_written = false;
      }
      column = end;
    }
    if (!visible.empty()) out.emplace_back(std::move(visible), span.style);
  }
}

// Has to follow the same tab, control and width rules as lay_out, because draw_panel decides from
// this total whether the row needs a closing ellipsis.
std::size_t line_width(std::string_view text) {
  std::size_t column = 0;
  for (std::size_t at = 0; at < text.size();) {
    const common::Decoded d = common::decode_utf8(text, at);
    at += d.length;
    if (d.code_point == '\t') {
      column = (column / display_columns::kTabStop + 1) * display_columns::kTabStop;
    } else if (!is_control(d.code_point)) {
      column += static_cast<std::size_t>(std::max(common::char_width(d.code_point), 0));
    }
  }
  return column;
}

}  // namespace

// The digits of the highest line number plus one blank, so 9 lines need 2 columns and 100 lines
// need 4. An empty panel has no gutter.
std::uint16_t gutter_width(const CodeViewer& panel) {
  const std::size_t n = panel.line_count();
  if (n == 0) return 0;
  std::uint16_t digits = 1;
  for (std::size_t m = n; m >= 10; m /= 10) ++digits;
  return static_cast<std::uint16_t>(digits + 1);
}

void draw_panel(term::Buffer& buffer, term::Rect area, const CodeViewer& panel, const theme::OverlayPalette& palette,
                bool focused, bool node_highlight) {
  const std::size_t n = panel.line_count();
  const std::uint16_t g = gutter_width(panel);
  const std::uint16_t width = area.width;
  // Stored ahead of the early returns, so the width is current even when no line is drawn.
  panel.viewport_width = width > g ? static_cast<std::uint16_t>(width - g) : 0;
  if (n == 0) {
    panel.viewport_width = width;
    return;
  }
  if (panel.height == 0 || area.empty()) return;
  // A top beyond the end still shows the last line, and n - 1 cannot wrap because n is not 0 here.
  const std::size_t first = std::min(panel.top, n - 1);
  const std::size_t last = std::min(first + panel.height, n);
  const term::Style overlay = term::fg(to_term(palette.overlay_fg));
  const term::Style emphasis = term::Style(overlay).with_bg(to_term(palette.cross_highlight_bg));
  const auto cursor_range = panel.range_at_cursor();
  const bool emphasise = focused && node_highlight;
  const std::size_t w = panel.viewport_width;

  for (std::size_t index = first; index < last && index - first < area.height; ++index) {
    const std::string_view text = panel.line(index);
    term::Line styled;
    if (index < panel.highlighted.size() && !panel.highlighted[index].spans.empty()) {
      styled = panel.highlighted[index];
    } else {
      styled.spans.emplace_back(std::string(text));
    }
    const std::size_t content_end = common::trim_white_space_end(text).size();
    // Ranges count bytes of the unclipped line, so painting has to be finished before lay_out
    // expands tabs and cuts the line to display columns.
    const auto lay = [&](const TextRange& r, const term::Style& style) {
      const auto [begin, end] = columns_on(r, index, content_end);
      if (begin < end) styled = paint_columns(styled.spans, begin, end, style);
    };
    // Each layer is painted onto the result of the one before, which makes the order matter:
    // operation colours, the range at the cursor, search matches, the selection and last the cross
    // highlight.
    for (const std::uint32_t i : panel.ranges_on(index)) {
      const RangeMatch& r = panel.ranges()[i];
      if (const auto bg = operation_bg(r.operation, palette)) lay(r.source, term::Style(overlay).with_bg(*bg));
      if (emphasise && cursor_range == i && r.operation != TextOperation::Identical) lay(r.source, emphasis);
    }
    for (const TextRange& m : panel.search_matches) {
      if (covers(m, index)) lay(m, term::Style(overlay).with_bg(to_term(palette.search_bg)));
    }
    if (panel.selection && covers(*panel.selection, index)) {
      lay(*panel.selection, term::Style{}.with(term::Modifiers::kReversed));
    }
    // Only the panel without focus shows this, while the focused one emphasises the range at its
    // own cursor instead.
    if (panel.cross_highlight && node_highlight && !focused && covers(*panel.cross_highlight, index)) {
      lay(*panel.cross_highlight, emphasis);
    }

    term::Line row;
    if (g > 0) row.spans.emplace_back(fmt::format("{:>{}} ", index + 1, g - 1), dark_grey());
    if (width > g) {
      const std::size_t total = line_width(text);
      // Each ellipsis takes the place of one text column. With w = 10, left = 5 and a line of 20
      // columns, s is 6 and e drops from 15 to 14, so 8 columns of text stand between two marks
      // and fill exactly 10. The left mark appears on each row of a scrolled panel, even where the
      // line is shorter than left.
      const std::size_t s = panel.left > 0 ? panel.left + 1 : 0;
      std::size_t e = panel.left + w;
      const bool trailing = total > e;
      if (trailing) --e;
      if (panel.left > 0) row.spans.emplace_back("…", dark_grey());
      lay_out(styled, s, e, row.spans);
      if (trailing) row.spans.emplace_back("…", dark_grey());
    }
    buffer.set_line(area.x, static_cast<std::uint16_t>(area.y + (index - first)), row, width);
  }
}

}  // namespace tui::components::diff_viewer
