#include "tui/settings_examples.h"

#include <algorithm>
#include <optional>

namespace tui::settings_examples {

namespace {

// Offset 0, then the offset after every line feed.
std::vector<std::size_t> line_starts(std::string_view text) {
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') starts.push_back(i + 1);
  }
  return starts;
}

std::optional<std::size_t> offset_of(std::string_view text, const std::vector<std::size_t>& starts,
                                     std::size_t row, std::size_t column) {
  const std::size_t n = text.size();
  if (row == starts.size()) {
    if (column == 0) return n;
    return std::nullopt;
  }
  if (row > starts.size()) return std::nullopt;
  // The row's line feed, or the end of the text on the last row.
  std::size_t limit = row + 1 < starts.size() ? starts[row + 1] - 1 : n;
  if (column > limit - starts[row]) return std::nullopt;
  std::size_t offset = starts[row] + column;
  if (offset != 0 && offset != n && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) {
    return std::nullopt;
  }
  return offset;
}

}  // namespace

std::vector<std::uint8_t> labels(std::string_view text, std::span<const LabelRange> ranges) {
  std::vector<std::uint8_t> out(text.size(), UNPAINTED);
  const auto starts = line_starts(text);
  for (const LabelRange& range : ranges) {
    if (range.operation < 2) continue;
    auto start = offset_of(text, starts, range.start_row, range.start_column);
    auto end = offset_of(text, starts, range.end_row, range.end_column);
    if (!start || !end) continue;
    std::size_t from = std::min(*start, text.size());
    std::size_t to = std::min(*end, text.size());
    if (to > from) std::fill(out.begin() + from, out.begin() + to, range.operation);
  }
  return out;
}

std::vector<std::uint8_t> labels(std::string_view text,
                                 std::span<const diff::text::render_options::RangeMatch> ranges) {
  std::vector<LabelRange> plain;
  plain.reserve(ranges.size());
  for (const auto& range : ranges) {
    const auto& r = range.source;
    plain.push_back({r.start_line, r.start_column, r.end_line, r.end_column,
                     static_cast<std::uint8_t>(range.operation)});
  }
  return labels(text, std::span<const LabelRange>(plain));
}

}  // namespace tui::settings_examples
