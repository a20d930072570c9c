/*
 * Cuts one side of a diff into lines, records what changed on each, and turns a line into coloured
 * text. SideLines::build clamps the ranges to the text and spreads each over its rows as flags and
 * byte spans; pieces then cuts a line at those spans, and paint_piece adds the escape codes. The
 * lines are views, so the texts given to build and show_controls_of must outlive the object.
 * show_controls_of has to follow build, because it compares line counts.
 */
#include "tui/headless/side_lines.h"

#include <algorithm>

#include "common/lines.h"
#include "common/utf8.h"
#include "common/utf8_decode.h"
#include "diff/text_range.h"
#include "tui/display_columns.h"

namespace tui::headless {

namespace {

using diff::text::render_options::RangeMatch;
using diff::text::render_options::TextOperation;

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Clamped to the line and moved back to the first byte of its character.
std::size_t boundary(std::string_view line, std::size_t offset) {
  // In a line holding only a two-byte character, offset 1 moves back to 0, while offset 2 is the
  // end and stays.
  offset = std::min(offset, line.size());
  while (offset > 0 && offset < line.size() && is_continuation(line[offset])) --offset;
  return offset;
}

bool is_blanked_control(char c) {
  const auto b = static_cast<unsigned char>(c);
  return (b < 0x20 && b != '\t' && b != '\n') || b == 0x7F;
}

// `shown` from `column`, tabs expanded, with the controls `read` holds at
// the same bytes as their pictures.
void push_shown(std::string& out, std::string_view shown, std::string_view read, std::size_t& column) {
  // The loop below pairs the two byte by byte, which needs equal lengths; otherwise the text is
  // shown without pictures.
  if (read.size() != shown.size()) {
    display_columns::push_expanded(out, shown, column);
    return;
  }
  std::size_t from = 0;
  for (std::size_t i = 0; i < read.size(); ++i) {
    // A picture goes only where the shown text has a space, so a control shown in some other way
    // stays as it is.
    if (!is_blanked_control(read[i]) || shown[i] != ' ') continue;
    display_columns::push_expanded(out, shown.substr(from, i - from), column);
    const auto b = static_cast<unsigned char>(read[i]);
    // Byte 0x01 becomes U+2401 and 0x7F becomes U+2421. A picture takes three bytes but one
    // column, so the column goes up by one.
    common::append_utf8(out, b == 0x7F ? 0x2421 : 0x2400 + b);
    ++column;
    from = i + 1;
  }
  display_columns::push_expanded(out, shown.substr(from), column);
}

}  // namespace

std::string_view span_color(SpanKind kind) {
  switch (kind) {
    case SpanKind::Update: return kUpdated;
    case SpanKind::Insert: return kInserted;
    case SpanKind::Delete: return kDeleted;
  }
  return kUpdated;
}

SideLines SideLines::build(std::string_view text, std::span<const RangeMatch> ranges,
                           std::span<const std::size_t> annotated_lines) {
  SideLines side;
  side.lines = common::split_lines(text);
  const std::size_t count = side.lines.size();
  side.flags.assign(count, {});
  side.spans.assign(count, {});
  side.annotated.assign(count, false);
  const std::size_t last = count - 1;
  const diff::text_range::SourceText source_text(text);
  for (const RangeMatch& range : ranges) {
    const TextOperation op = range.operation;
    if (op == TextOperation::Identical || op == TextOperation::NotYetSet) continue;
    const auto source = diff::text::render_options::clamp_to_text(range.source, source_text);
    if (source.start_line > last) continue;
    if (source.start_line == source.end_line && source.start_column == source.end_column) continue;
    const std::size_t end_row = std::min(source.end_line, last);
    for (std::size_t row = source.start_line; row <= end_row; ++row) {
      const std::string_view line = side.lines[row];
      // A range from row 2, column 4 to row 4, column 3 covers row 2 from byte 4, row 3 from its
      // start, and the first 3 bytes of row 4. Rows before the last stop short of their trailing
      // white space.
      const std::size_t start = row == source.start_line ? source.start_column : 0;
      const std::size_t end = row == source.end_line ? source.end_column
                                                     : common::trim_white_space_end(line).size();
      // Blank rows inside a range, and a last row reached only at column 0, end up here and get
      // neither flag nor span.
      if (start >= end) continue;
      LineFlags& flags = side.flags[row];
      switch (op) {
        case TextOperation::Move: flags.moved = true; break;
        case TextOperation::Insert: flags.inserted = true; break;
        case TextOperation::Delete: flags.deleted = true; break;
        default: flags.updated = true; break;
      }
      if (op == TextOperation::Move) continue;
      const SpanKind kind = op == TextOperation::Insert   ? SpanKind::Insert
                            : op == TextOperation::Delete ? SpanKind::Delete
                                                          : SpanKind::Update;
      side.spans[row].push_back({start, end, kind});
    }
  }
  for (auto& spans : side.spans) {
    // pieces walks the spans with a cursor and needs them by start. Spans with the same start keep
    // the order of their ranges, and the earlier one takes the colour where they overlap.
    std::stable_sort(spans.begin(), spans.end(),
                     [](const Span& a, const Span& b) { return a.start < b.start; });
  }
  for (std::size_t number : annotated_lines) {
    if (number >= 1 && number <= count) side.annotated[number - 1] = true;
  }
  return side;
}

void SideLines::show_controls_of(std::string_view read) {
  std::vector<std::string_view> split = common::split_lines(read);
  // Only the number of lines is compared; if it differs, read_lines stays as it was.
  if (split.size() == lines.size()) read_lines = std::move(split);
}

std::vector<Piece> SideLines::pieces(std::size_t line, bool color) const {
  const std::string_view text = lines[line];
  const std::string_view read = read_lines.empty() ? std::string_view() : read_lines[line];
  std::vector<Piece> out;
  if (!color || spans[line].empty()) {
    if (text.empty()) return out;
    if (read_lines.empty()) {
      out.push_back({display_columns::expand_tabs(text), std::nullopt});
    } else {
      Piece piece{{}, std::nullopt};
      std::size_t column = 0;
      push_shown(piece.text, text, read, column);
      out.push_back(std::move(piece));
    }
    return out;
  }
  std::size_t cursor = 0;
  // One column count runs through all pieces of the line, since the width of a tab depends on
  // where it starts, even right after a change of colour.
  std::size_t column = 0;
  auto emit = [&](std::size_t from, std::size_t to, std::optional<std::string_view> code) {
    if (from >= to) return;
    Piece piece{{}, code};
    push_shown(piece.text, text.substr(from, to - from), read.empty() ? read : read.substr(from, to - from), column);
    out.push_back(std::move(piece));
  };
  for (const Span& span : spans[line]) {
    const std::size_t start = boundary(text, span.start);
    const std::size_t end = boundary(text, span.end);
    emit(cursor, start, std::nullopt);
    // Overlapping spans do not repeat text: after an update over bytes 0 to 5, an insertion over 3
    // to 8 paints only 5 to 8.
    emit(std::max(cursor, start), end, span_color(span.kind));
    cursor = std::max(cursor, end);
  }
  emit(cursor, text.size(), std::nullopt);
  return out;
}

void paint_piece(std::string& out, std::string_view text, std::optional<std::string_view> color) {
  if (!color) {
    out += text;
    return;
  }
  out += "\x1b[";
  out += *color;
  out += 'm';
  out += text;
  out += "\x1b[0m";
}

void paint_pieces(std::string& out, std::span<const Piece> pieces) {
  for (const Piece& piece : pieces) paint_piece(out, piece.text, piece.color);
}

}  // namespace tui::headless
