/*
 * Lays two versions of a text out in two columns, or returns nothing so that the caller can use
 * the stacked layout. The render function first sizes the columns, builds a Half for each side and
 * has choose_rows decide which lines share a row. It then marks the rows near a change as kept,
 * and only after the last point where it can decline does it write any output. Kept rows are
 * painted through Half::rows, while each run of other rows shrinks to one gap row. Move targets
 * must be set before widths are measured, because a move tag takes columns away from the code.
 */
#include "tui/headless/side_by_side/render.h"

#include <fmt/format.h>

#include <algorithm>

#include "code/code.h"
#include "code/language.h"
#include "common/text_width.h"
#include "common/panic.h"
#include "tui/display_columns.h"
#include "tui/headless/alignment/span_chain.h"
#include "tui/headless/reference_line.h"
#include "tui/headless/side_by_side/geometry.h"
#include "tui/headless/side_by_side/header.h"
#include "tui/headless/side_by_side/rows.h"
#include "tui/headless/side_by_side/wrap.h"
#include "tui/headless/stacked.h"

namespace tui::headless::side_by_side {

namespace {

// Stands for "no row" or "no line" in the index tables that render builds.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

void push_spaces(std::string& out, std::size_t count) { out.append(count, ' '); }

// 1-based lines of a side that the annotation's patch changes.
std::vector<std::size_t> annotated_lines(const std::optional<osc1717::SectionRecords>& records,
                                         std::uint64_t count) {
  // Stays empty without a patch, even when records exist. The records are asked with 0-based
  // indices, while the result is 1-based.
  std::vector<std::size_t> lines;
  if (!records || records->patch == nullptr) return lines;
  for (std::size_t i = 0; i < count; ++i) {
    if (records->lists(i)) lines.push_back(i + 1);
  }
  return lines;
}

// A patch settles the rows by itself. Otherwise candidate line pairs, from the node lines if given
// and else from the ranges, become weighted spans of one line each. The best chain of these spans
// gives the anchors, and rows_from_anchors fills in the lines between them.
std::vector<Row> choose_rows(const actions::DiffSessionData& data, const osc1717::Patch* patch,
                             const alignment::NodeLines* node_lines,
                             std::span<const std::string_view> before_text,
                             std::span<const std::string_view> after_text) {
  const std::size_t before_lines = before_text.size();
  const std::size_t after_lines = after_text.size();
  if (patch != nullptr) return rows_from_patch(*patch, before_lines, after_lines);
  std::vector<alignment::Span> spans;
  auto add = [&](std::size_t before, std::size_t after, std::uint64_t weight) {
    // The strict bound also leaves room for the exclusive ends b + 1 and a + 1 in 32 bits.
    common::check(before < UINT32_MAX && after < UINT32_MAX, "fewer than 2^32 lines");
    const auto b = static_cast<std::uint32_t>(before);
    const auto a = static_cast<std::uint32_t>(after);
    spans.push_back({b, b + 1, a, a + 1, weight});
  };
  if (node_lines != nullptr) {
    for (const auto& p : node_lines->line_pairs) {
      // A pair can name a row past the lines shown here; such a pair must not become an anchor.
      if (p.before_row < before_lines && p.after_row < after_lines) add(p.before_row, p.after_row, p.support);
    }
  } else {
    for (const auto& p : pairs_from_ranges(data.before_ranges, data.after_ranges, before_lines, after_lines)) {
      add(p.before, p.after, p.count);
    }
  }
  std::vector<std::pair<std::size_t, std::size_t>> anchors;
  // The chain holds indices into `spans`, so the line numbers are read back from there.
  for (const std::size_t i : alignment::best_span_chain(spans)) {
    anchors.emplace_back(spans[i].before_start, spans[i].after_start);
  }
  return rows_from_anchors(anchors, before_text, after_text);
}

// Move targets of lines that stand alone in their row.
void set_move_targets(const std::vector<Row>& rows, const alignment::NodeLines& node_lines, Half& left,
                      Half& right) {
  // Gives nothing for a line beyond the class list or one not classed as moved.
  auto target = [](const std::vector<alignment::LineClass>& classes,
                   std::size_t line) -> std::optional<std::size_t> {
    if (line >= classes.size()) return std::nullopt;
    if (const auto* moved = std::get_if<alignment::Moved>(&classes[line])) return moved->other_row;
    return std::nullopt;
  };
  // A moved line that still shares its row with a counterpart gets no tag, and so keeps its full
  // code width.
  for (const Row& row : rows) {
    if (row.before && !row.after) left.move_targets[*row.before] = target(node_lines.before_classes, *row.before);
    if (row.after && !row.before) right.move_targets[*row.after] = target(node_lines.after_classes, *row.after);
  }
}

// An absent side counts as fitting. Tabs are expanded first, since a raw tab would give the wrong
// width.
bool fits(const Half& half, std::optional<std::size_t> line) {
  if (!line) return true;
  return common::text_width(display_columns::expand_tabs(half.lines.lines[*line])) <= half.line_code_width(*line);
}

}  // namespace

void push_chrome(std::string& out, std::string_view text, bool color) {
  if (!color) {
    out += text;
    return;
  }
  out += "\x1b[90m";
  out += text;
  out += "\x1b[0m";
}

std::string Half::move_tag(std::size_t line) const {
  if (line >= move_targets.size() || !move_targets[line]) return {};
  // Targets are 0-based but shown 1-based: target 2 in the left column reads "→ 3".
  return fmt::format("{} {}", arrow, *move_targets[line] + 1);
}

std::size_t Half::line_code_width(std::size_t line) const {
  std::size_t width = code_width;
  if (line < move_targets.size() && move_targets[line]) {
    // The extra column is the space before the tag. With 20 code columns, "→ 3" leaves 20 - 3 - 1
    // = 16 for the code.
    const std::size_t tag = common::text_width(move_tag(line)) + 1;
    width = width > tag ? width - tag : 0;
  }
  // At least one column remains, so wrapping never gets a width of zero.
  return std::max<std::size_t>(width, 1);
}

// Wraps the painted pieces to the line's own width and builds one cell per wrapped row. Number,
// markers and move tag appear on the first row only; later rows get blanks in their place so that
// the code stays aligned.
std::vector<std::string> Half::rows(std::size_t line, bool color) const {
  const std::size_t width = line_code_width(line);
  const std::vector<Piece> pieces = lines.pieces(line, color);
  const auto wrapped = wrap<Piece>(pieces, width);
  const std::string tag = move_tag(line);
  std::optional<std::string> record;
  if (records) record = records->content(line);
  std::vector<std::string> out;
  out.reserve(wrapped.size());
  for (std::size_t k = 0; k < wrapped.size(); ++k) {
    std::string cell;
    // The record is repeated on each wrapped row and comes before the prefix.
    if (record) cell += *record;
    cell += prefix;
    if (k == 0) {
      push_chrome(cell, fmt::format("{:>{}} ", line + 1, gutter_digits), color);
      cell += markers(lines.flags[line], color);
    } else {
      // Covers the digits, the space after them and the three marker columns.
      push_spaces(cell, gutter_digits + 4);
    }
    for (const auto& slice : wrapped[k].pieces) paint_piece(cell, slice.text, slice.piece->color);
    // Compared before subtracting, because the unsigned difference would wrap around if a slice
    // were wider than the column.
    const std::size_t short_by = width > wrapped[k].width ? width - wrapped[k].width : 0;
    if (!tag.empty()) {
      // The tag is pushed to the column's right edge on both sides, whatever `pad` says. Below it,
      // a padded column also fills the tag's own width and its space, which keeps the divider
      // straight.
      if (k == 0) {
        push_spaces(cell, short_by + 1);
        push_chrome(cell, tag, color);
      } else if (pad) {
        push_spaces(cell, short_by + 1 + common::text_width(tag));
      }
    } else if (pad) {
      push_spaces(cell, short_by);
    }
    out.push_back(std::move(cell));
  }
  return out;
}

std::optional<std::string> render(const actions::DiffSessionData& data, bool color,
                                  std::size_t context, const osc1717::Annotation* annotation,
                                  const osc1717::Patch* line_patch,
                                  const alignment::NodeLines* node_lines,
                                  const LayoutRequest& request,
                                  const OriginalTexts* originals, ParsedSides parsed_sides) {
  if (request.layout == Layout::Stacked || !request.width) return std::nullopt;
  const bool automatic = request.layout == Layout::Auto;
  // Uses the line count that came with the parsed side, and counts the text only when there is
  // none.
  auto count = [](const std::optional<ParsedSide>& side, std::string_view text) {
    return side && side->lines ? *side->lines : osc1717::line_count(text);
  };
  const std::uint64_t before_count = count(parsed_sides.before, data.before_contents);
  const std::uint64_t after_count = count(parsed_sides.after, data.after_contents);
  const auto g = geometry(*request.width, before_count, after_count, automatic);
  if (!g) return std::nullopt;

  std::optional<osc1717::SectionRecords> before_records, after_records;
  if (annotation != nullptr) {
    before_records = annotation->section(false);
    after_records = annotation->section(true);
  }
  SideLines before_lines_of =
      SideLines::build(data.before_contents, data.before_ranges, annotated_lines(before_records, before_count));
  SideLines after_lines_of =
      SideLines::build(data.after_contents, data.after_ranges, annotated_lines(after_records, after_count));
  if (originals != nullptr && originals->before) before_lines_of.show_controls_of(*originals->before);
  if (originals != nullptr && originals->after) after_lines_of.show_controls_of(*originals->after);
  Half left{{}, "", before_records, g->before_digits, g->left_code, std::move(before_lines_of), "→", true};
  Half right{{}, " ", after_records, g->after_digits, g->right_code, std::move(after_lines_of), "←", false};
  // A final line feed starts no row of its own here.
  const std::size_t before_lines = std::min<std::size_t>(left.lines.lines.size(), before_count);
  const std::size_t after_lines = std::min<std::size_t>(right.lines.lines.size(), after_count);
  left.move_targets.assign(before_lines, std::nullopt);
  right.move_targets.assign(after_lines, std::nullopt);

  const osc1717::Patch* patch = nullptr;
  // A patch whose line counts do not fit these texts is passed over without an error. If neither
  // fits, the rows come from node lines or ranges instead.
  for (const osc1717::Patch* candidate : {annotation ? annotation->patch() : nullptr, line_patch}) {
    if (candidate != nullptr && candidate->fits(before_count, after_count)) {
      patch = candidate;
      break;
    }
  }
  const std::vector<Row> rows =
      choose_rows(data, patch, node_lines, std::span(left.lines.lines).first(before_lines),
                  std::span(right.lines.lines).first(after_lines));
  if (node_lines != nullptr) set_move_targets(rows, *node_lines, left, right);

  std::vector<bool> interesting(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const Row& row = rows[r];
    // A row matters when either side carries a change flag or is listed by the annotation;
    // `context` then widens the kept area around it.
    interesting[r] = (row.before && (left.lines.flags[*row.before].any() || left.lines.annotated[*row.before])) ||
                     (row.after && (right.lines.flags[*row.after].any() || right.lines.annotated[*row.after]));
  }
  const std::vector<bool> kept = keep_around(interesting, context);

  if (automatic) {
    std::size_t shown = 0, fitting = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (!kept[r]) continue;
      ++shown;
      if (fits(left, rows[r].before) && fits(right, rows[r].after)) ++fitting;
    }
    // At least 90% of the kept rows must fit without wrapping. With 8 of 10, 800 < 900 declines;
    // with 9 of 10, 900 is not below 900 and the layout stays. No kept rows at all also stays, as
    // 0 < 0 is false.
    if (fitting * 100 < shown * 90) return std::nullopt;
  }

  // Where each line sits, and the first after line from each row on.
  std::vector<std::size_t> before_row(before_lines, kNone), after_row(after_lines, kNone);
  std::vector<std::size_t> next_after(rows.size() + 1, kNone);
  for (std::size_t r = rows.size(); r-- > 0;) {
    if (rows[r].before) before_row[*rows[r].before] = r;
    if (rows[r].after) after_row[*rows[r].after] = r;
    next_after[r] = rows[r].after ? *rows[r].after : next_after[r + 1];
  }
  // Parsed on first need: most blocks take their reference from the after side.
  std::optional<ShownTree> before_shown, after_shown;

  std::string out;
  if (auto summary = summary_header(data, color, originals)) out += *summary;
  if (annotation != nullptr) out += annotation->file_record();
  out += header_row("──", "before", data.before_path, g->left_half);
  out += "┬";
  // One column wider than the half, since right cells start with a space that the half does not
  // count.
  out += header_row("─", "after", data.after_path, g->right_half + 1);
  out += '\n';

  for (std::size_t r = 0; r < rows.size();) {
    if (!kept[r]) {
      std::size_t end = r, hidden_before = 0, hidden_after = 0;
      for (; end < rows.size() && !kept[end]; ++end) {
        hidden_before += rows[end].before ? 1 : 0;
        hidden_after += rows[end].after ? 1 : 0;
      }
      // The heading belongs to the block after the gap, so it is written before the gap row, and
      // not at all when the gap runs to the end or no after line follows.
      if (after_records && end < rows.size() && next_after[end] != kNone) {
        if (auto h = after_records->heading(next_after[end] + 1)) out += *h;
      }
      push_chrome_row(out, gap_text(hidden_before, hidden_after), color);
      r = end;
      continue;
    }
    const Row& row = rows[r];
    // True on the first row of each kept block, the only place where a reference line may be
    // added.
    if (r == 0 || !kept[r - 1]) {
      // The unit around the block, from the after side when it has a line here.
      const bool after_side = row.after.has_value();
      // A reference to the optional itself, so a side parsed for one block is reused by later
      // ones.
      auto& slot = after_side ? after_shown : before_shown;
      if (!slot) {
        if (after_side) {
          slot.emplace(data.after_path, data.after_contents, parsed_sides.after);
        } else {
          slot.emplace(data.before_path, data.before_contents, parsed_sides.before);
        }
      }
      const code::Code* parsed = slot->code();
      const Half& half = after_side ? right : left;
      // Reading row.before here relies on the rule that a Row has at least one side.
      const std::size_t line = after_side ? *row.after : *row.before;
      const auto& line_rows = after_side ? after_row : before_row;
      if (parsed) {
        // The reference line is printed only if its own row is hidden; otherwise it would appear
        // twice.
        if (auto ref = nearest_reference_line(*parsed, parsed->language(), line);
            ref && *ref < line_rows.size() && line_rows[*ref] != kNone && !kept[line_rows[*ref]]) {
          const std::string text = fmt::format("{:>{}} @ {}", *ref + 1, half.gutter_digits,
                                               display_columns::expand_tabs(half.lines.lines[*ref]));
          const std::vector<Piece> pieces = {Piece{text, std::nullopt}};
          if (after_side && after_records) {
            if (auto h = after_records->heading(line + 1)) out += *h;
          }
          // This row spans both columns, so it wraps at the full width. Only one piece goes in,
          // hence the front slice is taken as the text of each wrapped row.
          for (const auto& wrapped : wrap<Piece>(pieces, *request.width)) {
            push_chrome_row(out, wrapped.pieces.empty() ? "" : wrapped.pieces.front().text, color);
          }
        }
      }
    }
    const std::vector<std::string> left_cells = row.before ? left.rows(*row.before, color) : std::vector<std::string>{};
    const std::vector<std::string> right_cells = row.after ? right.rows(*row.after, color) : std::vector<std::string>{};
    // The taller side sets the number of output rows. A left side that has run out is filled with
    // blanks to keep the divider in place, while the right side just ends.
    for (std::size_t k = 0; k < std::max(left_cells.size(), right_cells.size()); ++k) {
      if (k < left_cells.size()) {
        out += left_cells[k];
      } else {
        push_spaces(out, g->left_half);
      }
      push_chrome(out, "│", color);
      if (k < right_cells.size()) out += right_cells[k];
      out += '\n';
    }
    ++r;
  }
  return out;
}

}  // namespace tui::headless::side_by_side
