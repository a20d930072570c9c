/*
 * Turns an example's two texts into one operation label per byte. painted diffs the texts, passes
 * the ranges through ranges_for_options and hands them to labels, which converts rows and byte
 * columns to offsets and fills the bytes between them. example_for chooses the example to show. No
 * state is kept between calls.
 */
#include "tui/settings_examples.h"

#include <algorithm>
#include <optional>

#include "tui/job/diff_computation.h"

namespace tui::settings_examples {

namespace {

// Offset 0, then the offset after every line feed.
std::vector<std::size_t> line_starts(std::string_view text) {
  // An empty text still has one row, and a text ending in a line feed has an empty last row that
  // starts at its size.
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') starts.push_back(i + 1);
  }
  return starts;
}

// The starts must come from line_starts on the same text. In "ab\ncd" they are 0 and 3, so row 1,
// column 1 is offset 4.
std::optional<std::size_t> offset_of(std::string_view text, const std::vector<std::size_t>& starts,
                                     std::size_t row, std::size_t column) {
  const std::size_t n = text.size();
  // The row just past the last one stands for the end of the text, but only at column 0.
  if (row == starts.size()) {
    if (column == 0) return n;
    return std::nullopt;
  }
  if (row > starts.size()) return std::nullopt;
  // The row's line feed, or the end of the text on the last row.
  std::size_t limit = row + 1 < starts.size() ? starts[row + 1] - 1 : n;
  // Subtracting instead of adding keeps a huge column from overflowing. The limit itself is
  // allowed, since an exclusive end may sit on the line feed.
  if (column > limit - starts[row]) return std::nullopt;
  std::size_t offset = starts[row] + column;
  // A byte of the form 10xxxxxx continues a UTF-8 character, so the position is inside one. The
  // test against n prevents a read past the end.
  if (offset != 0 && offset != n && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) {
    return std::nullopt;
  }
  return offset;
}

}  // namespace

// The first note for the option wins.
std::optional<std::string_view> SettingsExample::note_for(std::size_t option) const {
  for (const ExampleNote& note : notes) {
    if (note.option == option) return note.text;
  }
  return std::nullopt;
}

const SettingsExample& example_for(bool file_open, std::optional<code::Language> language) {
  // With no file open the language passed in is ignored.
  const code::Language wanted = file_open ? language.value_or(code::Language::Unknown) : code::Language::Rust;
  const auto all = examples();
  for (const SettingsExample& example : all) {
    if (example.language && *example.language == wanted) return example;
  }
  // Relies on the list being non-empty with the plain-text example last. That one has no language,
  // so the loop cannot match it.
  return all.back();  // the plain-text one
}

std::optional<PaintedExample> painted(const SettingsExample& example,
                                      const diff::text::render_options::RenderOptions& options) {
  auto diffed = job::compute_diff_of_texts(example.file_name, example.before, example.file_name, example.after,
                                           options);
  if (!diffed) return std::nullopt;
  auto& data = diffed->first;
  using diff::text::render_options::ranges_for_options;
  const auto before = ranges_for_options(data.before_ranges, data.before_contents, options);
  const auto after = ranges_for_options(data.after_ranges, data.after_contents, options);
  PaintedExample out;
  // The labels are made before the contents are moved out below, because they read them.
  out.before_labels = labels(data.before_contents, before);
  out.after_labels = labels(data.after_contents, after);
  out.before_text = std::move(data.before_contents);
  out.after_text = std::move(data.after_contents);
  return out;
}

std::vector<std::uint8_t> labels(std::string_view text, std::span<const LabelRange> ranges) {
  std::vector<std::uint8_t> out(text.size(), UNPAINTED);
  const auto starts = line_starts(text);
  for (const LabelRange& range : ranges) {
    // Operations 0 and 1 are not painted, and do not erase an earlier label either.
    if (range.operation < 2) continue;
    auto start = offset_of(text, starts, range.start_row, range.start_column);
    auto end = offset_of(text, starts, range.end_row, range.end_column);
    if (!start || !end) continue;
    std::size_t from = std::min(*start, text.size());
    std::size_t to = std::min(*end, text.size());
    // The test skips empty and reversed ranges; std::fill needs its start not to lie after its
    // end. In "ab\ncd", a range from (0, 1) to (1, 1) fills bytes 1 to 3, line feed included.
    if (to > from) std::fill(out.begin() + from, out.begin() + to, range.operation);
  }
  return out;
}

// Only the source positions are used, so the ranges must belong to the same side as the text.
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
