// The ten switches that choose which changed ranges are painted and how,
// with their presets and their table in the configuration file.
#pragma once


#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "diff/text/range_match.h"

namespace diff::text::render_options {

struct RenderOptions {
  // Field order is the option index and the order of the configuration keys.
  bool leading_whitespace = true;
  bool structural_punctuation = true;
  bool whole_pair_updates = false;
  bool paint_reindent_only_moves = true;
  bool paint_displaced_moves = true;
  bool paint_resized_moves = true;
  bool whole_identifier_updates = true;
  bool interior_whitespace = true;
  bool changed_trailing_whitespace = true;
  bool whole_word_updates = true;

  static constexpr std::size_t COUNT = 10;

  static constexpr RenderOptions minimal() {
    return {false, false, false, false, false, false, false, false, false, false};
  }
  static constexpr RenderOptions extended() { return {}; }

  // The option at `index` (0 to 9); null for any other index.
  bool* field(std::size_t index);
  const bool* field(std::size_t index) const;
  // Flips the option at `index`; any other index changes nothing.
  void toggle(std::size_t index);

  friend bool operator==(const RenderOptions&, const RenderOptions&) = default;
};

// What the settings panel and the status badge show for one option.
struct OptionInfo {
  std::string_view key;
  std::string_view title;
  std::string_view short_label;
};
extern const std::array<OptionInfo, RenderOptions::COUNT> OPTIONS;

enum class Preset : unsigned char { Minimal, Extended };
inline constexpr std::array<Preset, 2> PRESETS = {Preset::Minimal, Preset::Extended};
RenderOptions preset_options(Preset preset);
std::string_view preset_name(Preset preset);
std::string_view preset_description(Preset preset);

// One side's list cut down to what the options that act on whole ranges
// (0, 1, 7 and 8) leave to paint. Never fails: positions outside the text
// pass through or are dropped.
std::vector<RangeMatch> ranges_for_options(std::span<const RangeMatch> ranges, std::string_view text,
                                           const RenderOptions& options);

// The entry without the whitespace it ends with (line ends included);
// nothing when that empties it.
std::optional<RangeMatch> trim_trailing_whitespace(const RangeMatch& entry,
                                                   std::span<const std::string_view> lines);
// The entry without the whitespace it starts with; nothing when that
// empties it or runs past the last line.
std::optional<RangeMatch> trim_leading_whitespace(const RangeMatch& entry,
                                                  std::span<const std::string_view> lines);
// One trimmed piece per row the entry touches, empty pieces left out.
std::vector<RangeMatch> split_into_per_row_pieces(const RangeMatch& entry,
                                                  std::span<const std::string_view> lines);
// Non-empty and nothing but whitespace and ( ) , : ; [ ] { }.
bool is_structural_only(std::string_view text);

}  // namespace diff::text::render_options
