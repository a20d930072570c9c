// The live example of the settings screen's Highlighting tab: small before
// and after texts, each byte labelled with the operation painted over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "code/language.h"
#include "diff/text/range_match.h"
#include "diff/text/render_options.h"

namespace tui::settings_examples {

// A byte that no coloured range covers.
inline constexpr std::uint8_t UNPAINTED = 255;

// Why an option shows nothing in one example.
struct ExampleNote {
  std::size_t option = 0;
  std::string_view text;
};

struct SettingsExample {
  std::string_view file_name;  // chooses the language of both sides
  std::string_view before;
  std::string_view after;
  std::span<const ExampleNote> notes;
  std::optional<code::Language> language;  // none for plain text

  std::optional<std::string_view> note_for(std::size_t option) const;
};

struct PaintedExample {
  std::vector<std::uint8_t> before_labels;  // one per byte of before_text
  std::vector<std::uint8_t> after_labels;
  std::string before_text;
  std::string after_text;
};

// Every example, one per language that has one, and the plain-text one.
std::span<const SettingsExample> examples();

// The example for the active panel: Rust with no file open, plain text for a
// language without an example of its own (or no language).
const SettingsExample& example_for(bool file_open, std::optional<code::Language> language);

// Both sides labelled as the viewer would paint them under `options`; none
// when the example's diff fails.
std::optional<PaintedExample> painted(const SettingsExample& example,
                                      const diff::text::render_options::RenderOptions& options);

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
