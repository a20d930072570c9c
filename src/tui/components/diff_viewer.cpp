#include "tui/components/diff_viewer.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "code/code.h"
#include "common/file.h"
#include "common/utf8.h"
#include "common/term/block.h"
#include "common/term/paragraph.h"
#include "diff/text/summary.h"
#include "tui/app/display_safe.h"
#include "tui/display_columns.h"
#include "tui/term_color.h"

namespace tui::components::diff_viewer {

namespace {

using diff::text::render_options::TextOperation;

bool painted(TextOperation op) {
  return op == TextOperation::Move || op == TextOperation::Update || op == TextOperation::Insert ||
         op == TextOperation::Delete;
}

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t digits(std::size_t n) {
  std::size_t d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

// Whether (line, column) lies inside `range` on a text whose lines are
// given: an empty range never holds anything.
bool contains(const TextRange& range, std::size_t line, std::size_t column) {
  const auto at = std::pair{line, column};
  return std::pair{range.start_line, range.start_column} <= at && at < std::pair{range.end_line, range.end_column};
}

// Columns [begin, end) of `range` on `line`, of a line `length` bytes long.
std::pair<std::size_t, std::size_t> span_on(const TextRange& range, std::size_t line, std::size_t length) {
  const std::size_t begin = line == range.start_line ? std::min(range.start_column, length) : 0;
  const std::size_t end = line == range.end_line ? std::min(range.end_column, length) : length;
  return {begin, std::max(begin, end)};
}

term::Color operation_colour(TextOperation op, const theme::OverlayPalette& palette) {
  switch (op) {
    case TextOperation::Insert: return to_term(palette.insert_bg);
    case TextOperation::Delete: return to_term(palette.delete_bg);
    case TextOperation::Move: return to_term(palette.move_bg);
    default: return to_term(palette.update_bg);
  }
}

}  // namespace

void CodeViewer::load_text(std::optional<std::string> new_path, std::string text) {
  path = std::move(new_path);
  text_ = std::move(text);
  line_starts_.clear();
  for (std::size_t start = 0; start < text_.size();) {
    line_starts_.push_back(start);
    const std::size_t lf = text_.find('\n', start);
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  language = path ? code::language::language_for_path_and_content(*path, text_) : std::nullopt;
  highlighted.clear();
  load_ranges({});
}

common::Result<void> CodeViewer::load_file(const std::string& file) {
  auto text = code::read_text(file);
  if (!text) return common::fail(fmt::format("Failed to read file: {}", text.error().message()));
  load_text(file, app::display_safe(*text));
  return {};
}

std::string CodeViewer::filename() const {
  if (!path) return "Untitled";
  const std::filesystem::path name = std::filesystem::path(*path).filename();
  if (name.empty() || name == "." || name == "..") return "";
  return common::lossy_utf8(name.string());
}

void CodeViewer::load_ranges(std::vector<RangeMatch> ranges) {
  ranges_ = std::move(ranges);
  line_ranges_.assign(line_count(), {});
  for (std::size_t i = 0; i < ranges_.size(); ++i) {
    const TextRange& r = ranges_[i].source;
    if (!painted(ranges_[i].operation) || r.start_line >= line_count()) continue;
    std::size_t last = std::min(r.end_line, line_count() - 1);
    if (last > r.start_line && r.end_line == last && r.end_column == 0) --last;
    for (std::size_t l = r.start_line; l <= last; ++l) line_ranges_[l].push_back(static_cast<std::uint32_t>(i));
  }
  line_operations_ = diff::text::summary::line_operations(ranges_, line_count());
  cursor_ = {};
  top = 0;
  left = 0;
  search_matches.clear();
  cross_highlight.reset();
}

std::string_view CodeViewer::line(std::size_t index) const {
  if (index >= line_count()) return {};
  const std::size_t start = line_starts_[index];
  std::size_t end = index + 1 < line_count() ? line_starts_[index + 1] - 1 : text_.size();
  if (end < text_.size() && text_[end] == '\n' && end > start && text_[end - 1] == '\r') --end;
  if (end == text_.size() && end > start && text_[end - 1] == '\n') --end;
  return std::string_view(text_).substr(start, end - start);
}

void CodeViewer::set_cursor_position(std::size_t line_index, std::size_t column) {
  line_index = line_count() == 0 ? 0 : std::min(line_index, line_count() - 1);
  const std::string_view l = line(line_index);
  column = std::min(column, l.size());
  while (column > 0 && column < l.size() && continuation(l[column])) --column;
  cursor_ = {line_index, column};
  scroll_to_show_cursor();
}

void CodeViewer::scroll_to_show_cursor() {
  if (cursor_.line < top) top = cursor_.line;
  if (height > 0 && cursor_.line >= top + height) top = cursor_.line - height + 1;
}

void CodeViewer::center_on(std::size_t line_index) {
  top = line_index > height / 2 ? line_index - height / 2 : 0;
  if (line_count() > 0) top = std::min(top, line_count() - 1);
}

std::optional<std::size_t> CodeViewer::range_at_cursor() const {
  for (std::uint32_t i : ranges_on(cursor_.line)) {
    if (contains(ranges_[i].source, cursor_.line, cursor_.column)) return i;
  }
  return std::nullopt;
}

const std::vector<std::uint32_t>& CodeViewer::ranges_on(std::size_t line_index) const {
  static const std::vector<std::uint32_t> kNone;
  return line_index < line_ranges_.size() ? line_ranges_[line_index] : kNone;
}

std::vector<TextOperation> CodeViewer::change_bands(std::size_t height) const {
  std::vector<TextOperation> bands(height, TextOperation::Identical);
  const std::size_t lines = line_operations_.size();
  if (lines == 0) return bands;
  for (std::size_t row = 0; row < height; ++row) {
    const std::size_t first = row * lines / height;
    const std::size_t last = std::max(first + 1, (row + 1) * lines / height);
    for (std::size_t l = first; l < std::min(last, lines); ++l) {
      // Inserts and deletes outrank updates, updates outrank moves.
      if (painted(line_operations_[l]) && static_cast<int>(line_operations_[l]) > static_cast<int>(bands[row])) {
        bands[row] = line_operations_[l];
      }
    }
  }
  return bands;
}

void DiffViewer::install(const actions::DiffSessionData& data) {
  before.load_text(data.before_path, data.before_contents);
  after.load_text(data.after_path, data.after_contents);
  before_all_ = data.before_ranges;
  after_all_ = data.after_ranges;
  active = Panel::Before;
  apply_render_options();
}

void DiffViewer::apply_render_options() {
  using diff::text::render_options::ranges_for_options;
  const Cursor b = before.cursor(), a = after.cursor();
  const std::size_t bt = before.top, at = after.top;
  before.load_ranges(ranges_for_options(before_all_, before.text(), options));
  after.load_ranges(ranges_for_options(after_all_, after.text(), options));
  before.set_cursor_position(b.line, b.column);
  after.set_cursor_position(a.line, a.column);
  before.top = bt;
  after.top = at;
  sync_cross_highlight();
}

void DiffViewer::sync_cross_highlight() {
  before.cross_highlight.reset();
  after.cross_highlight.reset();
  const CodeViewer& from = active_panel();
  const auto index = from.range_at_cursor();
  if (!index) return;
  const RangeMatch& range = from.ranges()[*index];
  if (range.operation == TextOperation::Move || range.operation == TextOperation::Update) {
    panel(other(active)).cross_highlight = range.destination;
  }
}

void DiffViewer::show_counterpart() {
  const CodeViewer& from = active_panel();
  CodeViewer& to = panel(other(active));
  const auto index = from.range_at_cursor();
  const std::size_t line = index ? from.ranges()[*index].destination.start_line : from.cursor().line;
  if (line < to.top || (to.height > 0 && line >= to.top + to.height)) to.center_on(line);
}

void DiffViewer::move_cursor_horizontal(int direction) {
  CodeViewer& p = active_panel();
  const std::string_view l = p.line(p.cursor().line);
  std::size_t column = p.cursor().column;
  if (direction < 0) {
    if (column == 0) return;
    --column;
    while (column > 0 && continuation(l[column])) --column;
  } else {
    if (column >= l.size()) return;
    ++column;
    while (column < l.size() && continuation(l[column])) ++column;
  }
  p.set_cursor_position(p.cursor().line, column);
  sync_cross_highlight();
}

void DiffViewer::move_cursor_vertical(int direction) {
  CodeViewer& p = active_panel();
  const std::size_t line = p.cursor().line;
  if (direction < 0 && line == 0) return;
  p.set_cursor_position(direction < 0 ? line - 1 : line + 1, p.cursor().column);
  sync_cross_highlight();
}

void DiffViewer::move_cursor_half_page(int direction) {
  CodeViewer& p = active_panel();
  const std::size_t step = std::max<std::size_t>(1, p.height / 2);
  const std::size_t line = p.cursor().line;
  p.set_cursor_position(direction < 0 ? (line > step ? line - step : 0) : line + step, p.cursor().column);
  sync_cross_highlight();
}

namespace {
void scroll_by(CodeViewer& p, int direction, std::size_t step) {
  if (direction < 0) {
    p.top = p.top > step ? p.top - step : 0;
  } else if (p.line_count() > 0) {
    p.top = std::min(p.top + step, p.line_count() - 1);
  }
}
}  // namespace

void DiffViewer::scroll_view(int direction) { scroll_by(active_panel(), direction, 1); }

void DiffViewer::page(int direction) {
  if (single_panel) {
    scroll_by(active_panel(), direction, std::max<std::size_t>(1, active_panel().height));
    return;
  }
  scroll_by(before, direction, std::max<std::size_t>(1, before.height));
  scroll_by(after, direction, std::max<std::size_t>(1, after.height));
}

void DiffViewer::jump_to_line(std::size_t line) {
  CodeViewer& p = active_panel();
  p.set_cursor_position(line > 0 ? line - 1 : 0, 0);
  p.center_on(p.cursor().line);
  sync_cross_highlight();
  CodeViewer& o = panel(other(active));
  const auto index = p.range_at_cursor();
  o.center_on(index ? p.ranges()[*index].destination.start_line : p.cursor().line);
}

void DiffViewer::jump_to_change(bool next) {
  const std::vector<ChangeStop> stops = change_stops();
  if (stops.empty()) return;
  const bool here = stops.front().panel == active;
  const Cursor c = panel(stops.front().panel).cursor();
  const auto at = std::pair{c.line, c.column};
  const ChangeStop* target = nullptr;
  if (!here) {
    target = next ? &stops.front() : &stops.back();
  } else if (next) {
    for (const ChangeStop& s : stops) {
      if (std::pair{s.line, s.column} > at) {
        target = &s;
        break;
      }
    }
  } else {
    for (auto it = stops.rbegin(); it != stops.rend(); ++it) {
      if (std::pair{it->line, it->column} < at) {
        target = &*it;
        break;
      }
    }
  }
  if (target == nullptr) return;
  active = target->panel;
  CodeViewer& p = active_panel();
  p.set_cursor_position(target->line, target->column);
  p.center_on(target->line);
  sync_cross_highlight();
  show_counterpart();
}

void DiffViewer::jump_to_search_match(bool next) {
  CodeViewer& p = active_panel();
  if (p.search_matches.empty()) return;
  const auto at = std::pair{p.cursor().line, p.cursor().column};
  const TextRange* target = nullptr;
  if (next) {
    for (const TextRange& m : p.search_matches) {
      if (std::pair{m.start_line, m.start_column} > at) {
        target = &m;
        break;
      }
    }
    if (target == nullptr) target = &p.search_matches.front();
  } else {
    for (auto it = p.search_matches.rbegin(); it != p.search_matches.rend(); ++it) {
      if (std::pair{it->start_line, it->start_column} < at) {
        target = &*it;
        break;
      }
    }
    if (target == nullptr) target = &p.search_matches.back();
  }
  p.set_cursor_position(target->start_line, target->start_column);
  sync_cross_highlight();
  show_counterpart();
}

void DiffViewer::follow_range() {
  CodeViewer& from = active_panel();
  const auto index = from.range_at_cursor();
  if (!index) return;
  const RangeMatch range = from.ranges()[*index];
  active = other(active);
  CodeViewer& to = active_panel();
  to.set_cursor_position(range.destination.start_line, range.destination.start_column);
  sync_cross_highlight();
  // Keep the range just left in view.
  const std::size_t line =
      from.line_count() == 0 ? 0 : std::min(range.source.start_line, from.line_count() - 1);
  if (line < from.top || line >= from.top + from.height) {
    from.top = line >= from.height ? line - (from.height > 0 ? from.height - 1 : 0) : 0;
  }
}

void DiffViewer::switch_panel() {
  active = other(active);
  sync_cross_highlight();
}

namespace {
std::vector<ChangeStop> runs_of(const CodeViewer& p, Panel side) {
  std::vector<ChangeStop> stops;
  bool previous = false;
  for (std::size_t line = 0; line < p.line_count(); ++line) {
    const auto& on = p.ranges_on(line);
    if (!on.empty() && !previous) {
      const TextRange& first = p.ranges()[on.front()].source;
      stops.push_back({side, line, first.start_line == line ? first.start_column : 0});
    }
    previous = !on.empty();
  }
  return stops;
}
}  // namespace

std::vector<ChangeStop> DiffViewer::change_stops() const {
  std::vector<ChangeStop> stops = runs_of(active_panel(), active);
  // A side with nothing painted (an added or a deleted block only) walks
  // the other side's changes.
  if (stops.empty()) stops = runs_of(panel(other(active)), other(active));
  return stops;
}

term::Rect panel_title(term::Buffer& buffer, term::Rect area, std::string_view label, term::Color title_colour,
                       std::string_view file_name, bool active) {
  term::Block block = term::Block::bordered();
  block.border_style = active ? term::fg(title_colour) : term::fg(term::Color::named(term::Named::DarkGray));
  block.titled(term::Line({term::Span(std::string(label), term::fg(title_colour).with(term::Modifiers::kBold)),
                           term::Span(std::string(file_name) + " ")}));
  block.render(area, buffer);
  return block.inner(area);
}

void render_minimap(term::Buffer& buffer, term::Rect column, const std::vector<TextOperation>& bands,
                    const theme::OverlayPalette& palette) {
  for (std::uint16_t row = 0; row < column.height && row < bands.size(); ++row) {
    if (!painted(bands[row])) continue;
    buffer.set_string(column.x, static_cast<std::uint16_t>(column.y + row), " ",
                      term::bg(operation_colour(bands[row], palette)));
  }
}

std::uint16_t gutter_width(const CodeViewer& panel) {
  return static_cast<std::uint16_t>(digits(std::max<std::size_t>(panel.line_count(), 1)) + 1);
}

void draw_panel(term::Buffer& buffer, term::Rect area, const CodeViewer& panel,
                const theme::OverlayPalette& palette, bool active) {
  const std::uint16_t gutter = gutter_width(panel);
  if (area.empty()) return;
  const term::Style number_style = term::fg(term::Color::named(term::Named::DarkGray));
  const term::Style painted_fg = term::fg(to_term(palette.overlay_fg));
  const std::uint16_t text_x = static_cast<std::uint16_t>(std::min<unsigned>(area.x + gutter, area.right()));
  const std::uint16_t text_width = static_cast<std::uint16_t>(area.right() - text_x);
  for (std::uint16_t row = 0; row < area.height; ++row) {
    const std::size_t index = panel.top + row;
    if (index >= panel.line_count()) break;
    const auto y = static_cast<std::uint16_t>(area.y + row);
    buffer.set_stringn(area.x, y, fmt::format("{:>{}} ", index + 1, gutter - 1), gutter, number_style);
    if (text_width == 0) continue;
    const std::string_view text = panel.line(index);
    std::vector<term::Style> styles(text.size() + 1);
    if (index < panel.highlighted.size()) {
      std::size_t at = 0;
      for (const term::Span& span : panel.highlighted[index].spans) {
        for (std::size_t i = 0; i < span.content.size() && at < text.size(); ++i) styles[at++] = span.style;
      }
    }
    const auto paint = [&](const TextRange& r, const term::Style& over) {
      const auto [begin, end] = span_on(r, index, text.size());
      for (std::size_t i = begin; i < end; ++i) styles[i] = styles[i].patched(over);
    };
    for (std::uint32_t i : panel.ranges_on(index)) {
      const RangeMatch& r = panel.ranges()[i];
      term::Style over = painted_fg;
      over.with_bg(operation_colour(r.operation, palette));
      paint(r.source, over);
    }
    for (const TextRange& m : panel.search_matches) {
      if (m.start_line <= index && index <= m.end_line) paint(m, term::bg(to_term(palette.search_bg)));
    }
    if (panel.cross_highlight && panel.cross_highlight->start_line <= index &&
        index <= panel.cross_highlight->end_line) {
      paint(*panel.cross_highlight, term::bg(to_term(palette.cross_highlight_bg)).with_fg(to_term(palette.overlay_fg)));
    }
    bool cursor_past_end = false;
    if (active && panel.cursor().line == index) {
      const std::size_t c = panel.cursor().column;
      if (c >= text.size()) {
        cursor_past_end = true;
      } else {
        std::size_t end = c + 1;
        while (end < text.size() && continuation(text[end])) ++end;
        for (std::size_t i = c; i < end; ++i) styles[i] = styles[i].patched(term::Style{}.with(term::Modifiers::kReversed));
      }
    }
    term::Line line;
    std::size_t column = 0;
    for (std::size_t begin = 0; begin < text.size();) {
      std::size_t end = begin + 1;
      while (end < text.size() && styles[end] == styles[begin]) ++end;
      std::string piece;
      display_columns::push_expanded(piece, text.substr(begin, end - begin), column);
      line.spans.emplace_back(std::move(piece), styles[begin]);
      begin = end;
    }
    if (cursor_past_end) line.spans.emplace_back(" ", term::Style{}.with(term::Modifiers::kReversed));
    term::Paragraph paragraph;
    paragraph.text = term::Text({std::move(line)});
    paragraph.scroll_x = static_cast<std::uint16_t>(std::min<std::size_t>(panel.left, 0xFFFF));
    paragraph.render(term::Rect{text_x, y, text_width, 1}, buffer);
  }
}

}  // namespace tui::components::diff_viewer
