#include "tui/headless/side_lines.h"

#include <algorithm>

#include "common/lines.h"
#include "common/utf8.h"
#include "diff/text_range.h"
#include "tui/display_columns.h"

namespace tui::headless {

namespace {

using diff::text::render_options::RangeMatch;
using diff::text::render_options::TextOperation;

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Clamped to the line and moved back to the first byte of its character.
std::size_t boundary(std::string_view line, std::size_t offset) {
  offset = std::min(offset, line.size());
  while (offset > 0 && offset < line.size() && is_continuation(line[offset])) --offset;
  return offset;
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
      const std::size_t start = row == source.start_line ? source.start_column : 0;
      const std::size_t end = row == source.end_line ? source.end_column
                                                     : common::trim_white_space_end(line).size();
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
    std::stable_sort(spans.begin(), spans.end(),
                     [](const Span& a, const Span& b) { return a.start < b.start; });
  }
  for (std::size_t number : annotated_lines) {
    if (number >= 1 && number <= count) side.annotated[number - 1] = true;
  }
  return side;
}

std::vector<Piece> SideLines::pieces(std::size_t line, bool color) const {
  const std::string_view text = lines[line];
  std::vector<Piece> out;
  if (!color || spans[line].empty()) {
    if (!text.empty()) out.push_back({display_columns::expand_tabs(text), std::nullopt});
    return out;
  }
  std::size_t cursor = 0;
  std::size_t column = 0;
  auto emit = [&](std::size_t from, std::size_t to, std::optional<std::string_view> code) {
    if (from >= to) return;
    Piece piece{{}, code};
    display_columns::push_expanded(piece.text, text.substr(from, to - from), column);
    out.push_back(std::move(piece));
  };
  for (const Span& span : spans[line]) {
    const std::size_t start = boundary(text, span.start);
    const std::size_t end = boundary(text, span.end);
    emit(cursor, start, std::nullopt);
    emit(std::max(cursor, start), end, span_color(span.kind));
    cursor = std::max(cursor, end);
  }
  emit(cursor, text.size(), std::nullopt);
  return out;
}

void paint_pieces(std::string& out, std::span<const Piece> pieces) {
  for (const Piece& piece : pieces) {
    if (!piece.color) {
      out += piece.text;
      continue;
    }
    out += "\x1b[";
    out += *piece.color;
    out += 'm';
    out += piece.text;
    out += "\x1b[0m";
  }
}

}  // namespace tui::headless
