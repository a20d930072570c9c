// The live example of the settings screen's Highlighting tab: small before
// and after texts, each byte labelled with the operation painted over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "diff/text/range_match.h"

namespace tui::settings_examples {

// A byte that no coloured range covers.
inline constexpr std::uint8_t UNPAINTED = 255;

struct SettingsExample {
  std::string_view file_name;  // chooses the language of both sides
  std::string_view before;
  std::string_view after;
};

struct PaintedExample {
  std::vector<std::uint8_t> before_labels;  // one per byte of before_text
  std::vector<std::uint8_t> after_labels;
  std::string before_text;
  std::string after_text;
};

// One painted range: (row, byte column) positions, exclusive end, and the
// operation's numeric value.
struct LabelRange {
  std::size_t start_row = 0;
  std::size_t start_column = 0;
  std::size_t end_row = 0;
  std::size_t end_column = 0;
  std::uint8_t operation = 0;
};

// One label per byte of `text`: UNPAINTED, or the operation of the last
// range of value 2 or more that covers the byte. A range with a position
// outside the text or inside a character paints nothing.
std::vector<std::uint8_t> labels(std::string_view text, std::span<const LabelRange> ranges);

// The same for one side's painted ranges, by their source ranges.
std::vector<std::uint8_t> labels(std::string_view text,
                                 std::span<const diff::text::render_options::RangeMatch> ranges);

}  // namespace tui::settings_examples
