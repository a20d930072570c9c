/*
 * Keeps the state of a two-panel diff and moves through it. A CodeViewer splits its text into
 * lines and indexes its ranges by line and by start, and its cursor, scrolling, search and change
 * bands read those indexes. DiffViewer fills both panels in install and filters their ranges by
 * the render options. After a cursor move in the active panel, sync_cross_highlight places the
 * other panel's cursor on the counterpart, and only then is that panel scrolled to it. Change
 * stops merge the ranges of both panels into one list in before-text order.
 */
#include "tui/components/diff_viewer.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include <unicode/uchar.h>

#include "code/code.h"
#include "common/file.h"
#include "common/text_width.h"
#include "common/utf8.h"
#include "common/utf8_decode.h"
#include "common/term/block.h"
#include "common/term/paragraph.h"
#include "diff/text/summary.h"
#include "tui/display_columns.h"
#include "tui/job/display_safe.h"
#include "tui/term_color.h"
#include "tui/widgets/code_viewer/highlight.h"

namespace tui::components::diff_viewer {

namespace {

using diff::text::render_options::TextOperation;

// Decides what counts as a change for the stops, the bands and the minimap. Identical ranges are
// left out.
bool painted(TextOperation op) {
  return op == TextOperation::Move || op == TextOperation::Update || op == TextOperation::Insert ||
         op == TextOperation::Delete;
}

// UTF-8 bytes after the first have the form 10xxxxxx, so the top two bits tell them apart: 0xB1 &
// 0xC0 is 0x80.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Whether (line, column) lies inside `range` on a text whose lines are
// given: an empty range never holds anything.
bool contains(const TextRange& range, std::size_t line, std::size_t column) {
  const auto at = std::pair{line, column};
  // Pairs compare by line first, so a range over several lines holds every column of its middle
  // lines. The end itself is outside.
  return std::pair{range.start_line, range.start_column} <= at && at < std::pair{range.end_line, range.end_column};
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

// Replaces the text and all that was derived from it. The scroll position, sticky column and
// selection are not touched, so install and set_after_file reset them.
void CodeViewer::load_text(std::optional<std::string> new_path, std::string text) {
  path = std::move(new_path);
  text_ = std::move(text);
  line_starts_.clear();
  // A final newline starts no further line: "a\nb\n" gives the starts 0 and 2, and an empty text
  // has no lines.
  for (std::size_t start = 0; start < text_.size();) {
    line_starts_.push_back(start);
    const std::size_t lf = text_.find('\n', start);
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  language = path ? code::language::language_for_path_and_content(*path, text_) : std::nullopt;
  highlighted.clear();
  // Must follow the line index, since the cursor is clamped to the line count. The old ranges,
  // cursor and matches belonged to the old text.
  load_ranges({});
}

common::Result<void> CodeViewer::load_file(const std::string& file) {
  // A failed read returns before anything is changed, so the panel keeps its earlier text.
  auto text = code::read_text(file);
  if (!text) return common::fail(fmt::format("Failed to read file: {}", text.error().message()));
  load_text(file, job::display_safe(*text));
  return {};
}

std::string CodeViewer::filename() const {
  if (!path) return "Untitled";
  const std::filesystem::path name = std::filesystem::path(*path).filename();
  // A path such as "src/" or ".." has no file name to show.
  if (name.empty() || name == "." || name == "..") return "";
  return common::lossy_utf8(name.string());
}

std::string_view CodeViewer::line(std::size_t index) const {
  // A line past the end reads as empty, so callers need no check of their own for an empty text.
  if (index >= line_count()) return {};
  const std::size_t start = line_starts_[index];
  // An inner line ends at its newline, one byte before the next start; the last line runs to the
  // end of the text.
  std::size_t end = index + 1 < line_count() ? line_starts_[index + 1] - 1 : text_.size();
  if (end < text_.size() && text_[end] == '\n' && end > start && text_[end - 1] == '\r') --end;
  if (end == text_.size() && end > start && text_[end - 1] == '\n') --end;
  // The view points into text_, so it is valid only until the next text is loaded.
  return std::string_view(text_).substr(start, end - start);
}

std::string_view CodeViewer::slice(const TextRange& range) const {
  const auto offset = [&](std::size_t l, std::size_t c) {
    // Positions past the last line map to the end of the text, and a range that ends before it
    // starts yields an empty slice, so a range that does not fit the text cannot read outside it.
    if (l >= line_count()) return text_.size();
    return std::min(line_starts_[l] + c, text_.size());
  };
  const std::size_t start = offset(range.start_line, range.start_column);
  const std::size_t end = offset(range.end_line, range.end_column);
  return std::string_view(text_).substr(start, end > start ? end - start : 0);
}

// Unlike replace_ranges, this moves the cursor to the first range that is not empty, in text order
// and whatever its operation. It does not scroll.
void CodeViewer::load_ranges(std::vector<RangeMatch> ranges) {
  replace_ranges(std::move(ranges));
  cursor_ = {};
  for (const std::uint32_t i : order_) {
    const TextRange& r = ranges_[i].source;
    if (std::pair{r.start_line, r.start_column} != std::pair{r.end_line, r.end_column}) {
      cursor_ = {r.start_line, r.start_column};
      break;
    }
  }
  search_matches.clear();
}

void CodeViewer::replace_ranges(std::vector<RangeMatch> ranges) {
  ranges_ = std::move(ranges);
  // One more than the highest end line named by a range, which need not match the text's line
  // count.
  std::size_t indexed = 0;
  for (const RangeMatch& r : ranges_) indexed = std::max(indexed, r.source.end_line + 1);
  line_ranges_.assign(indexed, {});
  for (std::size_t i = 0; i < ranges_.size(); ++i) {
    const TextRange& r = ranges_[i].source;
    for (std::size_t l = r.start_line; l <= r.end_line && l < indexed; ++l) {
      line_ranges_[l].push_back(static_cast<std::uint32_t>(i));
    }
  }
  order_.resize(ranges_.size());
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<std::uint32_t>(i);
  // Equal starts are ordered by their ends, so the widest comes last, and that is the one range_at
  // picks.
  const auto key = [&](std::uint32_t i) {
    const TextRange& r = ranges_[i].source;
    return std::tuple{r.start_line, r.start_column, r.end_line, r.end_column};
  };
  std::stable_sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
  // Ranges may arrive after a shorter text was loaded, so the line must be made valid again. The
  // column is kept as it was.
  if (line_count() > 0) cursor_.line = std::min(cursor_.line, line_count() - 1);
  else cursor_.line = 0;
  cross_highlight.reset();
  // The bands were computed from the old ranges; change_bands checks only the row count before
  // reusing them.
  band_cache_.reset();
}

void CodeViewer::set_ranges(std::vector<RangeMatch> ranges) {
  // The cursor moves to the first range, so the old sticky column no longer applies and the view
  // has to follow.
  load_ranges(std::move(ranges));
  sticky_col.reset();
  scroll_to_show_cursor();
}

std::optional<std::size_t> CodeViewer::range_at(std::size_t line_index, std::size_t column) const {
  const auto at = std::pair{line_index, column};
  // order_ is sorted by start, so the entry before this point has the latest start at or before
  // the position. Only that one is tried: with 0:0-0:10 and 0:2-0:4, position 0:6 finds nothing
  // although the outer range holds it.
  const auto it = std::partition_point(order_.begin(), order_.end(), [&](std::uint32_t i) {
    return std::pair{ranges_[i].source.start_line, ranges_[i].source.start_column} <= at;
  });
  if (it == order_.begin()) return std::nullopt;
  const std::uint32_t candidate = *std::prev(it);
  if (contains(ranges_[candidate].source, line_index, column)) return candidate;
  return std::nullopt;
}

std::optional<std::size_t> CodeViewer::range_at_cursor() const { return range_at(cursor_.line, cursor_.column); }

void CodeViewer::set_cursor_position(std::size_t line_index, std::size_t column) {
  // With no lines there is no valid place, so the cursor and sticky column stay untouched.
  if (line_count() == 0) return;
  line_index = std::min(line_index, line_count() - 1);
  const std::string_view l = line(line_index);
  // The end of the line is a valid column. One inside a character goes back to its first byte:
  // after a one-byte letter and a two-byte one, column 2 becomes 1.
  column = std::min(column, l.size());
  while (column > 0 && column < l.size() && continuation(l[column])) --column;
  cursor_ = {line_index, column};
  // An explicit placement sets a new column, so the next vertical move must remember that one.
  sticky_col.reset();
  scroll_to_show_cursor();
}

// Scrolls as little as needed in both directions. A height or width of zero means the size is not
// known, and then the far edge is not checked.
void CodeViewer::scroll_to_show_cursor() {
  const std::size_t c = line_count() == 0 ? 0 : std::min(cursor_.line, line_count() - 1);
  if (c < top) {
    top = c;
  } else if (height > 0 && c >= top + height) {
    top = c - (height - 1);
  }
  // Horizontal scrolling counts display columns, so tabs and wide characters take their real
  // width.
  const std::size_t d = cursor_display_col();
  if (viewport_width > 0) {
    if (d < left) left = d;
    else if (d >= left + viewport_width) left = d - viewport_width + 1;
  }
}

std::size_t CodeViewer::cursor_display_col() const {
  return display_columns::display_column(line(cursor_.line), cursor_.column);
}

std::optional<term::Position> CodeViewer::cursor_screen_position(term::Rect area) const {
  const std::size_t d = cursor_display_col();
  const std::size_t g = gutter_width(*this);
  // The first two tests must precede the subtractions, which are unsigned and would wrap for a
  // cursor above or left of the view.
  if (cursor_.line < top || d < left || cursor_.line - top >= area.height || g + d - left >= area.width) {
    return std::nullopt;
  }
  return term::Position{static_cast<std::uint16_t>(area.x + g + d - left),
                        static_cast<std::uint16_t>(area.y + cursor_.line - top)};
}


const std::vector<std::uint32_t>& CodeViewer::ranges_on(std::size_t line_index) const {
  // Gives lines without ranges something that outlives the call to refer to.
  static const std::vector<std::uint32_t> kNone;
  return line_index < line_ranges_.size() ? line_ranges_[line_index] : kNone;
}

namespace {

// Byte offset of the character covering display column `goal`; the line's
// length past its end.
std::size_t column_at_display(std::string_view text, std::size_t goal) {
  // Holds the columns taken up to and including the current character, so the first character that
  // pushes it past goal covers that column.
  std::size_t width = 0;
  for (std::size_t at = 0; at < text.size();) {
    const common::Decoded d = common::decode_utf8(text, at);
    if (d.code_point == '\t') {
      // A tab reaches the next stop: with stops every 4 columns, width 1 becomes 4, and width 4
      // becomes 8.
      width = (width / display_columns::kTabStop + 1) * display_columns::kTabStop;
    } else {
      // Characters without a positive width take no column, so they are never the one that covers
      // goal.
      width += static_cast<std::size_t>(std::max(common::char_width(d.code_point), 0));
    }
    if (width > goal) return at;
    at += d.length;
  }
  return text.size();
}

}  // namespace

void CodeViewer::move_cursor_vertical(long delta) {
  if (delta == 0 || line_count() == 0) return;
  // Remembered on the first vertical move and kept over the following ones, so a short line in
  // between does not lose the column.
  if (!sticky_col) sticky_col = cursor_display_col();
  // Computed as a signed number so that moving up past the first line stops at 0 rather than
  // wrapping.
  const long target = std::clamp(static_cast<long>(cursor_.line) + delta, 0L, static_cast<long>(line_count() - 1));
  cursor_.line = static_cast<std::size_t>(target);
  const std::string_view text = line(cursor_.line);
  std::size_t column = column_at_display(text, *sticky_col);
  // The cursor is kept between the first character that is not blank and the end of the content.
  // In a line indented by 6 a remembered column 0 becomes 6.
  const std::string_view trimmed = common::trim_white_space_end(text);
  std::size_t first = 0;
  while (first < trimmed.size()) {
    const common::Decoded d = common::decode_utf8(trimmed, first);
    if (!common::is_white_space(d.code_point)) break;
    first += d.length;
  }
  // An all-blank line has no content to clamp to and keeps the column found above.
  if (first < trimmed.size()) column = std::clamp(column, first, trimmed.size());
  // Written directly because set_cursor_position would forget the sticky column.
  cursor_.column = std::min(column, text.size());
  scroll_to_show_cursor();
}

Cursor CodeViewer::text_position_at(term::Rect area, std::uint16_t column, std::uint16_t row) const {
  const std::size_t n = line_count();
  // Cells above or left of the area count as its first row or column, and rows below the text as
  // its last line.
  std::size_t line_index = top + (row > area.y ? row - area.y : 0);
  line_index = n == 0 ? 0 : std::min(line_index, n - 1);
  std::size_t x = column > area.x ? column - area.x : 0;
  // The gutter is not text; a cell in it maps to the first visible column, which is left when
  // scrolled.
  x = x > gutter_width(*this) ? x - gutter_width(*this) : 0;
  return {line_index, column_at_display(line(line_index), left + x)};
}

namespace {

char32_t lower(char32_t c) { return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c))); }

// Pairs each character with its byte offset, so find_matches can compare by character and report
// byte columns.
std::vector<std::pair<char32_t, std::size_t>> characters(std::string_view text) {
  std::vector<std::pair<char32_t, std::size_t>> out;
  for (std::size_t at = 0; at < text.size();) {
    const common::Decoded d = common::decode_utf8(text, at);
    out.emplace_back(d.code_point, at);
    at += d.length;
  }
  return out;
}

}  // namespace

std::vector<TextRange> CodeViewer::find_matches(std::string_view query) const {
  std::vector<TextRange> out;
  if (query.empty()) return out;
  std::vector<char32_t> needle;
  bool sensitive = false;
  // A single capital anywhere in the query makes the whole search case-sensitive, so this must be
  // known before the needle is built.
  for (const auto& [c, at] : characters(query)) sensitive = sensitive || u_isUUppercase(static_cast<UChar32>(c));
  for (const auto& [c, at] : characters(query)) {
    // The one capital whose full lower case is two characters.
    if (!sensitive && c == 0x130) {
      needle.insert(needle.end(), {U'i', 0x307});
    } else {
      needle.push_back(sensitive ? c : lower(c));
    }
  }
  for (std::size_t row = 0; row < line_count(); ++row) {
    const std::string_view text = line(row);
    const auto chars = characters(text);
    // Moves on by one character even after a match, so matches may overlap: "aa" in "aaaa" gives
    // 0-2, 1-3 and 2-4.
    for (std::size_t i = 0; i + needle.size() <= chars.size(); ++i) {
      bool match = true;
      for (std::size_t k = 0; k < needle.size() && match; ++k) {
        const char32_t c = chars[i + k].first;
        // u_tolower maps U+0130 to a plain i, so without the exclusion a search for "i" would
        // match it.
        match = sensitive ? c == needle[k] : c != 0x130 && lower(c) == needle[k];
      }
      if (!match) continue;
      // The match ends where the next character starts, or at the line's length when it reaches
      // the end.
      const std::size_t end = i + needle.size() < chars.size() ? chars[i + needle.size()].second : text.size();
      out.push_back({row, chars[i].second, row, end});
    }
  }
  // Rows and columns were visited in order, so the matches are sorted, which jump_to_search_match
  // relies on.
  return out;
}

// Loads both sides and returns whether the prepared highlighting fitted them. On false the lines
// stay without highlighting until rebuild_highlight runs.
bool DiffViewer::install(const actions::DiffSessionData& data, const widgets::code_viewer::HighlightPair& highlight) {
  before.load_text(data.before_path, data.before_contents);
  after.load_text(data.after_path, data.after_contents);
  // The unfiltered ranges are kept so that apply_render_options can filter them again when the
  // options change.
  before_all_ = data.before_ranges;
  after_all_ = data.after_ranges;
  active = Panel::Before;
  // Must come after both load_text calls, which clear the highlighting and supply the text and
  // language compared here.
  const bool coloured = take_highlight(highlight);
  using diff::text::render_options::ranges_for_options;
  for (CodeViewer* p : {&before, &after}) {
    // Reset before set_ranges, which scrolls from this position just far enough to show the first
    // range.
    p->top = p->left = 0;
    p->sticky_col.reset();
    p->selection.reset();
    p->drag_anchor.reset();
  }
  before.set_ranges(ranges_for_options(before_all_, before.text(), options));
  after.set_ranges(ranges_for_options(after_all_, after.text(), options));
  // Reads the ranges of both panels, so it has to wait until both are set.
  sync_cross_highlight();
  return coloured;
}

common::Result<void> DiffViewer::set_after_file(const std::string& path) {
  // On failure the after panel keeps its text, ranges and position.
  if (auto loaded = after.load_file(path); !loaded) return loaded;
  after.top = after.left = 0;
  after.load_ranges({});
  after.sticky_col.reset();
  after.drag_anchor.reset();
  after.selection.reset();
  return {};
}

void DiffViewer::toggle_syntax_highlighting() { syntax_highlighting = !syntax_highlighting; }

void DiffViewer::set_syntax_theme(std::string name) { syntax_theme = std::move(name); }

bool DiffViewer::take_highlight(const widgets::code_viewer::HighlightPair& highlight) {
  const auto settings = highlight_settings();
  const auto reusable = [&](std::size_t side, const CodeViewer& p) {
    return highlight && (*highlight)[side].reusable_for(p.text(), p.language, settings);
  };
  // Both sides must fit the current text, language and settings; otherwise neither is taken, so
  // the panels never mix old and new highlighting.
  if (!reusable(0, before) || !reusable(1, after)) return false;
  before.highlighted = (*highlight)[0].lines;
  after.highlighted = (*highlight)[1].lines;
  return true;
}

void DiffViewer::rebuild_highlight() {
  const widgets::code_viewer::HighlightSettings settings{syntax_theme, syntax_highlighting};
  for (CodeViewer* p : {&before, &after}) {
    p->highlighted = widgets::code_viewer::highlighted_lines(p->text(), p->language, settings);
  }
}

void DiffViewer::apply_render_options() {
  using diff::text::render_options::ranges_for_options;
  // replace_ranges keeps the cursor lines and scroll positions, so changing an option does not
  // move the reader. It also drops the cross highlights, which come back with the next sync.
  before.replace_ranges(ranges_for_options(before_all_, before.text(), options));
  after.replace_ranges(ranges_for_options(after_all_, after.text(), options));
  before.sticky_col.reset();
  after.sticky_col.reset();
}

namespace {

void centre(CodeViewer& p, std::size_t line) {
  const std::size_t n = p.line_count(), h = p.height;
  if (n == 0 || h == 0) return;
  const std::size_t t = std::min(line, n - 1);
  p.top = std::min(t > h / 2 ? t - h / 2 : 0, n > h ? n - h : 0);
}

// Scrolls only if the line is out of view, and then just enough. The cursor is not moved.
void reveal_line(CodeViewer& p, std::size_t line) {
  if (p.line_count() == 0) return;
  const std::size_t t = std::min(line, p.line_count() - 1);
  if (t < p.top) p.top = t;
  else if (p.height > 0 && t >= p.top + p.height) p.top = t - (p.height - 1);
}

}  // namespace

namespace {

// Where the other panel's cursor goes for a cursor inside `range`: where
// both sides hold the same text, as far into the counterpart as the cursor
// is into the range, so that a long unchanged run keeps both panels
// together; elsewhere the counterpart's start.
Cursor counterpart_cursor(const CodeViewer& from, const CodeViewer& to, const RangeMatch& range) {
  const TextRange& s = range.source;
  const TextRange& d = range.destination;
  const Cursor at = from.cursor();
  // An offset carries over only when both texts are equal; in a changed range it could point
  // anywhere.
  if (from.slice(s) != to.slice(d)) return {d.start_line, d.start_column};
  // Only the first line is shifted sideways. From 2:4 to 7:1, a cursor at 2:6 goes to 7:3, while
  // one at 3:5 goes to 8:5.
  if (at.line == s.start_line) return {d.start_line, d.start_column + (at.column - s.start_column)};
  return {d.start_line + (at.line - s.start_line), at.column};
}

}  // namespace

void DiffViewer::sync_cross_highlight() {
  const CodeViewer& from = active_panel();
  CodeViewer& to = panel(other(active));
  const auto index = from.range_at_cursor();
  // Cleared before the early return, so that a cursor outside every range leaves no stale
  // highlight behind.
  to.cross_highlight.reset();
  if (!index) return;
  const RangeMatch& range = from.ranges()[*index];
  // Unchanged text is not highlighted, but the other cursor still follows it.
  if (range.operation != TextOperation::Identical) to.cross_highlight = range.destination;
  const Cursor at = counterpart_cursor(from, to, range);
  to.set_cursor_position(at.line, at.column);
}

// Both run after sync_cross_highlight, which put the other cursor on the
// counterpart.
void DiffViewer::show_counterpart() {
  // Without a range the other cursor was not moved, so its panel stays where it is.
  if (active_panel().range_at_cursor()) {
    CodeViewer& to = panel(other(active));
    reveal_line(to, to.cursor().line);
  }
}

namespace {
void centre_counterpart(DiffViewer& v) {
  if (v.active_panel().range_at_cursor()) {
    CodeViewer& to = v.panel(other(v.active));
    centre(to, to.cursor().line);
  }
}
}  // namespace

void DiffViewer::move_cursor_horizontal(int direction) {
  if (direction != 0) {
    CodeViewer& p = active_panel();
    p.sticky_col.reset();
    const std::string_view l = p.line(p.cursor().line);
    // The column may lie past this line or inside a character, so the step starts from a valid
    // one.
    std::size_t c = std::min(p.cursor().column, l.size());
    while (c > 0 && c < l.size() && continuation(l[c])) --c;
    std::size_t line_index = p.cursor().line;
    if (direction > 0) {
      // At the end of a line the step goes to the start of the next, and at the start of a line to
      // the end of the one before. At either end of the text the cursor stays.
      if (c == l.size()) {
        if (line_index + 1 < p.line_count()) {
          ++line_index;
          c = 0;
        }
      } else {
        c += common::decode_utf8(l, c).length;
      }
    } else if (c == 0) {
      if (line_index > 0) {
        --line_index;
        c = p.line(line_index).size();
      }
    } else {
      --c;
      while (c > 0 && continuation(l[c])) --c;
    }
    p.set_cursor_position(line_index, c);
  }
  // Runs for direction 0 too, which then only brings the other panel into step.
  sync_cross_highlight();
  show_counterpart();
}

void DiffViewer::move_cursor_vertical(long delta) {
  active_panel().move_cursor_vertical(delta);
  sync_cross_highlight();
  show_counterpart();
}

void DiffViewer::move_cursor_half_page(int direction) {
  CodeViewer& p = active_panel();
  // At least one line, so the key still works in a panel of height 0 or 1. The sticky column
  // carries through the single steps, and the other panel is synced once at the end.
  const std::size_t steps = std::max<std::size_t>(p.height / 2, 1);
  for (std::size_t i = 0; i < steps; ++i) p.move_cursor_vertical(direction);
  sync_cross_highlight();
  show_counterpart();
}

namespace {
void scroll_by(CodeViewer& p, int direction, std::size_t step) {
  if (direction < 0) {
    p.top = p.top > step ? p.top - step : 0;
  } else if (p.line_count() > 0) {
    // The last line may be scrolled up to the top row, but no further. The cursor stays behind,
    // even out of view.
    p.top = std::min(p.top + step, p.line_count() - 1);
  }
}
}  // namespace

void DiffViewer::scroll_view(int direction) {
  scroll_by(active_panel(), direction, 1);
  if (!single_panel) scroll_by(panel(other(active)), direction, 1);
}

void DiffViewer::page(int direction) {
  if (single_panel) {
    scroll_by(active_panel(), direction, std::max<std::size_t>(1, active_panel().height));
    return;
  }
  // Each panel moves by its own height, so the tops can drift apart when the heights differ.
  scroll_by(before, direction, std::max<std::size_t>(1, before.height));
  scroll_by(after, direction, std::max<std::size_t>(1, after.height));
}

void DiffViewer::jump_to_line(std::size_t line) {
  CodeViewer& p = active_panel();
  // The argument counts from 1, and 0 is treated like 1. A line past the end is clamped by both
  // calls below.
  const std::size_t t = line > 0 ? line - 1 : 0;
  p.set_cursor_position(t, 0);
  // Comes after the cursor is placed, because that scrolls only as far as needed and would leave
  // the line at an edge.
  centre(p, t);
  sync_cross_highlight();
  centre_counterpart(*this);
}

namespace {

bool empty_range(const TextRange& r) {
  return std::pair{r.start_line, r.start_column} == std::pair{r.end_line, r.end_column};
}

using Position = std::pair<std::size_t, std::size_t>;

Position start_of(const TextRange& r) { return {r.start_line, r.start_column}; }

// The ends of a side's unchanged runs, sorted: how many lie at or before a
// position names the gap between unchanged runs that it is in.
std::vector<Position> unchanged_ends(const CodeViewer& p) {
  std::vector<Position> ends;
  for (const RangeMatch& r : p.ranges()) {
    if (r.operation == TextOperation::Identical && !empty_range(r.source)) ends.emplace_back(r.source.end_line, r.source.end_column);
  }
  std::sort(ends.begin(), ends.end());
  return ends;
}

std::size_t gap(const std::vector<Position>& ends, Position at) {
  // Counts the ends at or before the position: with ends 1:0 and 4:0, position 2:3 is in gap 1 and
  // 4:0 itself in gap 2.
  return static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), at) - ends.begin());
}

// An after-side range that may be the second half of a change painted on
// both sides; an addition never is.
bool may_be_second_half(const RangeMatch& r) {
  return painted(r.operation) && r.operation != TextOperation::Insert && !empty_range(r.source) &&
         empty_range(r.destination);
}

}  // namespace

// One place to stop at. The key is its position in the before text, also for stops in the after
// panel, which gives both panels a common order; the panel and position break ties.
struct DiffViewer::StopEntry {
  Position key;
  ChangeStop stop;
  auto tuple() const { return std::tuple{key, stop.panel, stop.line, stop.column}; }
};

// An update without counterpart text is painted on each side, anchored in
// the other: both halves sit between the same unchanged runs of both
// sides.
std::optional<ChangeStop> DiffViewer::before_half(const RangeMatch& r) const {
  if (!may_be_second_half(r)) return std::nullopt;
  const std::vector<Position> before_ends = unchanged_ends(before), after_ends = unchanged_ends(after);
  // The destination of an after-side range is a place in the before text and its source one in the
  // after text, so each is looked up in its own side's list. The loop below swaps the roles for
  // before-side ranges.
  const std::size_t before_gap = gap(before_ends, start_of(r.destination));
  const std::size_t after_gap = gap(after_ends, start_of(r.source));
  for (const RangeMatch& b : before.ranges()) {
    if (b.operation != r.operation || empty_range(b.source)) continue;
    // Both gaps must agree as well as the operation. The first such range in load order is the
    // partner.
    if (gap(before_ends, start_of(b.source)) == before_gap && gap(after_ends, start_of(b.destination)) == after_gap) {
      return ChangeStop{Panel::Before, b.source.start_line, b.source.start_column};
    }
  }
  return std::nullopt;
}

std::vector<DiffViewer::StopEntry> DiffViewer::stop_entries() const {
  std::vector<StopEntry> entries;
  // (operation, before gap, after gap) of every before-side change, for
  // telling the second halves of updates from additions.
  std::vector<std::tuple<TextOperation, std::size_t, std::size_t>> halves;
  const std::vector<Position> before_ends = unchanged_ends(before), after_ends = unchanged_ends(after);
  for (const RangeMatch& r : before.ranges()) {
    // Each change with text on the before side gets its stop there, whether or not it also has
    // text on the after side.
    if (painted(r.operation) && !empty_range(r.source)) {
      entries.push_back({start_of(r.source), {Panel::Before, r.source.start_line, r.source.start_column}});
      halves.emplace_back(r.operation, gap(before_ends, start_of(r.source)), gap(after_ends, start_of(r.destination)));
    }
  }
  // The binary search below needs this order.
  std::sort(halves.begin(), halves.end());
  for (const RangeMatch& r : after.ranges()) {
    // A range with text on the before side already has its stop in that panel, so only those with
    // an empty destination go on.
    if (!painted(r.operation) || empty_range(r.source) || !empty_range(r.destination)) continue;
    // For an update painted on both sides, the after half finds an equal operation and gap pair
    // here and is skipped, so the change counts once.
    if (may_be_second_half(r) &&
        std::binary_search(halves.begin(), halves.end(),
                           std::tuple{r.operation, gap(before_ends, start_of(r.destination)),
                                      gap(after_ends, start_of(r.source))})) {
      continue;
    }
    // What is left has no before text; the destination says where it belongs among the before-side
    // stops.
    entries.push_back({start_of(r.destination), {Panel::After, r.source.start_line, r.source.start_column}});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const StopEntry& a, const StopEntry& b) { return a.tuple() < b.tuple(); });
  // unique removes only neighbours, so it depends on the sort above.
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const StopEntry& a, const StopEntry& b) { return a.tuple() == b.tuple(); }),
                entries.end());
  return entries;
}

std::vector<ChangeStop> DiffViewer::change_stops() const {
  std::vector<ChangeStop> stops;
  for (const StopEntry& e : stop_entries()) stops.push_back(e.stop);
  return stops;
}

// Finds the cursor among the stops: At for exactly on one, Inside for elsewhere in its change,
// Outside otherwise. For Outside the index is that of the next stop and may equal entries.size().
DiffViewer::Place DiffViewer::locate(const std::vector<StopEntry>& entries) const {
  const CodeViewer& p = active_panel();
  const Position at = p.line_count() == 0 ? Position{0, 0} : Position{p.cursor().line, p.cursor().column};
  const auto find = [&](const ChangeStop& stop) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].stop == stop) return i;
    }
    return std::nullopt;
  };
  if (const auto i = find(ChangeStop{active, at.first, at.second})) return {*i, Place::At};
  if (const auto index = p.range_at_cursor()) {
    const RangeMatch& r = p.ranges()[*index];
    if (painted(r.operation) && !empty_range(r.source)) {
      std::optional<ChangeStop> stop = ChangeStop{active, r.source.start_line, r.source.start_column};
      // The after half of a change has no stop of its own, so it is traced to the before side: by
      // its destination when that holds text, otherwise through before_half.
      if (active == Panel::After && !find(*stop)) {
        stop = empty_range(r.destination)
                   ? before_half(r)
                   : ChangeStop{Panel::Before, r.destination.start_line, r.destination.start_column};
      }
      if (stop) {
        if (const auto i = find(*stop)) return {*i, Place::Inside};
      }
    }
  }
  // Outside every change: the place in before-text order, which for the
  // after panel is where the before cursor followed it.
  const Position key = active == Panel::Before ? at : Position{before.cursor().line, before.cursor().column};
  const auto current = std::tuple{key, active, at.first, at.second};
  std::size_t i = 0;
  while (i < entries.size() && entries[i].tuple() <= current) ++i;
  return {i, Place::Outside};
}

std::optional<DiffViewer::ChangePlace> DiffViewer::change_place() const {
  const std::vector<StopEntry> entries = stop_entries();
  if (entries.empty()) return std::nullopt;
  const Place place = locate(entries);
  // Past the last stop the index equals the count, so it is limited to the last change.
  return ChangePlace{std::min(place.index, entries.size() - 1), entries.size()};
}

void DiffViewer::jump_to_change(bool forward) {
  const std::vector<StopEntry> entries = stop_entries();
  if (entries.empty()) return;
  const std::size_t count = entries.size();
  const Place place = locate(entries);
  // From inside a change, back goes to its start; from outside, the next
  // change is the one ahead.
  std::size_t target = 0;
  // The remainder wraps around. With 3 changes, forward from At 2 gives 0; going back, At 0 gives
  // 2, Inside 1 gives 1 and Outside 1 gives 0.
  if (forward) target = (place.index + (place.kind == Place::Outside ? 0 : 1)) % count;
  else target = (place.index + count - (place.kind == Place::Inside ? 0 : 1)) % count;
  const ChangeStop& stop = entries[target].stop;
  // Set first, since active_panel and the sync below depend on it.
  active = stop.panel;
  CodeViewer& now = active_panel();
  now.set_cursor_position(stop.line, stop.column);
  centre(now, stop.line);
  sync_cross_highlight();
  centre_counterpart(*this);
}

void DiffViewer::jump_to_search_match(bool forward) {
  CodeViewer& p = active_panel();
  const auto at = std::pair{p.cursor().line, p.cursor().column};
  const TextRange* target = nullptr;
  if (forward) {
    for (const TextRange& m : p.search_matches) {
      // Strictly after the cursor, so a cursor already on a match moves on. Past the last match
      // the search wraps to the first, and the backward search mirrors this.
      if (std::pair{m.start_line, m.start_column} > at) {
        target = &m;
        break;
      }
    }
    if (target == nullptr && !p.search_matches.empty()) target = &p.search_matches.front();
  } else {
    for (auto it = p.search_matches.rbegin(); it != p.search_matches.rend(); ++it) {
      if (std::pair{it->start_line, it->start_column} < at) {
        target = &*it;
        break;
      }
    }
    if (target == nullptr && !p.search_matches.empty()) target = &p.search_matches.back();
  }
  // Without matches the cursor stays, but the other panel is still brought into step.
  if (target != nullptr) p.set_cursor_position(target->start_line, target->start_column);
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
  // The panel just left is now the other one, so the sync may move its cursor and view; the reveal
  // after it keeps the start of the followed range visible there.
  sync_cross_highlight();
  reveal_line(from, range.source.start_line);
}

void DiffViewer::switch_panel() {
  active = other(active);
  // The direction of the sync is now reversed: the newly active cursor stays and the other panel
  // follows it.
  sync_cross_highlight();
}

std::vector<Band> CodeViewer::change_bands(std::size_t rows) const {
  // One result is kept, for the last row count asked for; replace_ranges discards it.
  if (band_cache_ && band_cache_->first == rows) return band_cache_->second;
  std::vector<Band> bands(rows);
  const std::size_t n = line_count();
  if (n > 0 && rows > 0) {
    for (const RangeMatch& r : ranges_) {
      const TextRange& s = r.source;
      if (!painted(r.operation) || std::pair{s.start_line, s.start_column} == std::pair{s.end_line, s.end_column}) {
        continue;
      }
      std::size_t last = s.end_column > 0 ? s.end_line : (s.end_line > 0 ? s.end_line - 1 : 0);
      last = std::min(last, n - 1);
      if (last < s.start_line) continue;
      for (std::size_t l = s.start_line; l <= last; ++l) {
        Band& band = bands[std::min(l * rows / n, rows - 1)];
        // Where several changes share a row, the operation with the highest enum value wins,
        // whatever their order.
        if (!band || static_cast<int>(r.operation) > static_cast<int>(*band)) band = r.operation;
      }
    }
  }
  band_cache_ = std::pair{rows, bands};
  return bands;
}

term::Rect panel_title(term::Buffer& buffer, term::Rect area, std::string_view label, term::Color title_colour,
                       std::string_view file_name, bool active) {
  // An empty area has no title row, and the height subtraction below would wrap at 0.
  if (area.empty()) return area;
  term::Style style = active ? term::fg(term::Color::named(term::Named::Black)).with_bg(title_colour)
                             : term::fg(title_colour);
  style.with(term::Modifiers::kBold);
  const term::Line title({term::Span(std::string(label), style), term::Span(" " + std::string(file_name))});
  buffer.set_line(area.x, area.y, title, area.width);
  // What remains under the title row, for the caller to draw the text in.
  return term::Rect{area.x, static_cast<std::uint16_t>(area.y + 1), area.width,
                    static_cast<std::uint16_t>(area.height - 1)};
}

void render_minimap(term::Buffer& buffer, term::Rect column, const std::vector<Band>& bands,
                    const theme::OverlayPalette& palette) {
  // Stops at the shorter of the column and the bands, and rows without a change are left as they
  // were drawn.
  for (std::uint16_t row = 0; row < column.height && row < bands.size(); ++row) {
    if (!bands[row] || !painted(*bands[row])) continue;
    buffer.set_stringn(column.x, static_cast<std::uint16_t>(column.y + row), "\u2588", column.width,
                       term::fg(operation_colour(*bands[row], palette)));
  }
}

}  // namespace tui::components::diff_viewer
