// Which before and after lines share a row of the side-by-side layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "diff/text/range_match.h"
#include "tui/osc1717.h"

namespace tui::headless::side_by_side {

// At least one side is present.
struct Row {
  std::optional<std::size_t> before;
  std::optional<std::size_t> after;
  friend bool operator==(const Row&, const Row&) = default;
};

// Rows from a line patch: lines it does not change pair up in order; the
// changed runs between two such rows stand side by side, top-aligned.
std::vector<Row> rows_from_patch(const osc1717::Patch& patch, std::size_t before_lines,
                                 std::size_t after_lines);

// Rows from anchors (before line, after line), increasing on both sides.
// Between two anchors, equal lines (blank ones too) share a row as a line
// diff pairs them; the others get rows of their own, before lines first.
std::vector<Row> rows_from_anchors(std::span<const std::pair<std::size_t, std::size_t>> anchors,
                                   std::span<const std::string_view> before_lines,
                                   std::span<const std::string_view> after_lines);

struct LinePair {
  std::size_t before = 0;
  std::size_t after = 0;
  std::uint32_t count = 0;
  friend bool operator==(const LinePair&, const LinePair&) = default;
};

// Line pairs of the identical, move and update ranges of both sides, each
// row of a range beside the counterpart row at the same offset; sorted,
// with equal pairs counted.
std::vector<LinePair> pairs_from_ranges(
    std::span<const diff::text::render_options::RangeMatch> before_ranges,
    std::span<const diff::text::render_options::RangeMatch> after_ranges,
    std::size_t before_lines, std::size_t after_lines);

}  // namespace tui::headless::side_by_side
