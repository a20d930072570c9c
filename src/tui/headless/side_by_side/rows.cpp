/*
 * Decides which before and after lines share a row, and finds the line pairs that this choice can
 * start from. Rows come either straight from a patch or from anchors, with the gaps between
 * anchors aligned by comparing lines. Both ways walk the two sides with a pair of cursors that
 * only move forward, so each line lands in exactly one row and in its original order.
 */
#include "tui/headless/side_by_side/rows.h"

#include <algorithm>
#include <cstdint>

#include "diff/apted/common/myers.h"
#include "diff/text/plain_text_diff.h"

namespace tui::headless::side_by_side {

namespace {

using diff::text::render_options::RangeMatch;
using diff::text::render_options::TextOperation;

// The last row a range touches: a range ending at column 0 stops on the
// row before.
std::size_t last_row(const diff::text_range::TextRange& r) {
  // Rows 3 to 5 ending at column 0 give 4. A range within one row keeps that row, even with end
  // column 0.
  return r.end_column == 0 && r.end_line > r.start_line ? r.end_line - 1 : r.end_line;
}

// Line comparisons one gap may cost: lines times edit budget.
constexpr std::size_t kGapWork = 50'000'000;

// Advances the caller's cursors to both ends. Two before lines against one after line give a
// shared row and then a before-only row.
void place_runs(std::vector<Row>& rows, std::size_t& b, std::size_t b_end, std::size_t& a,
                std::size_t a_end) {
  while (b < b_end || a < a_end) {
    Row row;
    if (b < b_end) row.before = b++;
    if (a < a_end) row.after = a++;
    rows.push_back(row);
  }
}

}  // namespace

std::vector<Row> rows_from_patch(const osc1717::Patch& patch, std::size_t before_lines,
                                 std::size_t after_lines) {
  std::vector<Row> rows;
  rows.reserve(std::max(before_lines, after_lines));
  std::size_t b = 0, a = 0;
  while (b < before_lines || a < after_lines) {
    // The cursors are 0-based while the patch counts lines from 1.
    std::size_t b_run = b, a_run = a;
    while (b_run < before_lines && patch.removes(b_run + 1)) ++b_run;
    while (a_run < after_lines && patch.adds(a_run + 1)) ++a_run;
    place_runs(rows, b, b_run, a, a_run);
    if (b < before_lines && a < after_lines) {
      rows.push_back({b++, a++});
    } else {
      // One side is used up: the other's remaining lines stand alone.
      place_runs(rows, b, before_lines, a, after_lines);
    }
  }
  return rows;
}

std::vector<Row> rows_from_anchors(std::span<const std::pair<std::size_t, std::size_t>> anchors,
                                   std::span<const std::string_view> before_lines,
                                   std::span<const std::string_view> after_lines) {
  // Hashes make the alignment cheap; the texts themselves are compared again before two lines are
  // paired.
  const std::vector<std::uint64_t> before_keys = diff::text::plain_text_diff::hash_lines(before_lines);
  const std::vector<std::uint64_t> after_keys = diff::text::plain_text_diff::hash_lines(after_lines);
  std::vector<Row> rows;
  rows.reserve(before_lines.size() + after_lines.size());
  std::size_t b = 0, a = 0;
  auto alone = [&](std::size_t b_end, std::size_t a_end) {
    for (; b < b_end; ++b) rows.push_back({b, std::nullopt});
    for (; a < a_end; ++a) rows.push_back({std::nullopt, a});
  };
  // A gap too different for the line aligner's budget keeps its lines apart;
  // the budget shrinks with the gap so that one huge rewritten gap costs
  // about as much as many small ones.
  auto gap = [&](std::size_t b_end, std::size_t a_end) {
    const std::size_t lines = (b_end - b) + (a_end - a);
    if (lines == 0) return;
    // A gap of 10,000 lines allows at most 50,000,000 / 10,000 = 5,000 edits, or kMaxEdit if that
    // is lower. The return above keeps this from dividing by zero.
    const std::size_t budget = std::min(diff::text::plain_text_diff::kMaxEdit, kGapWork / lines);
    const auto matches = diff::apted::common::myers::myers_lcs(
        std::span(before_keys).subspan(b, b_end - b), std::span(after_keys).subspan(a, a_end - a), budget);
    if (matches) {
      // Matches are counted from the start of the gap, but `b` and `a` move on inside the loop, so
      // the start is saved.
      const std::size_t b0 = b, a0 = a;
      for (const auto& [i, j] : *matches) {
        // Equal hashes do not prove equal text. A skipped match leaves its lines to be placed
        // alone later.
        if (before_lines[b0 + i] != after_lines[a0 + j]) continue;
        alone(b0 + i, a0 + j);
        rows.push_back({b++, a++});
      }
    }
    alone(b_end, a_end);
  };
  for (const auto& [before, after] : anchors) {
    // Drops anchors outside the texts, and those that repeat or step back behind a line already
    // placed.
    if (before >= before_lines.size() || after >= after_lines.size() || before < b || after < a) continue;
    gap(before, after);
    rows.push_back({b++, a++});
  }
  // Handles the lines after the last anchor, or both whole texts when there is no anchor.
  gap(before_lines.size(), after_lines.size());
  return rows;
}

std::vector<LinePair> pairs_from_ranges(std::span<const RangeMatch> before_ranges,
                                        std::span<const RangeMatch> after_ranges,
                                        std::size_t before_lines, std::size_t after_lines) {
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  auto collect = [&](std::span<const RangeMatch> ranges, std::size_t source_lines,
                     std::size_t destination_lines, bool swap) {
    for (const RangeMatch& r : ranges) {
      if (r.operation != TextOperation::Identical && r.operation != TextOperation::Move &&
          r.operation != TextOperation::Update) {
        continue;
      }
      if (r.source.start_line == r.source.end_line && r.source.start_column == r.source.end_column) continue;
      // The test for zero keeps 0 - 1 from wrapping around; a side without lines is then skipped
      // by the start check below.
      const std::size_t last = std::min(last_row(r.source), source_lines ? source_lines - 1 : 0);
      const std::size_t there_last = last_row(r.destination);
      if (r.source.start_line >= source_lines || r.destination.start_line >= destination_lines) continue;
      for (std::size_t row = r.source.start_line; row <= last; ++row) {
        // When the destination has fewer rows, the surplus rows all pair with its last one: source
        // rows 2 to 5 against 7 to 8 give 7, 8, 8, 8.
        const std::size_t there =
            std::min({r.destination.start_line + (row - r.source.start_line), there_last, destination_lines - 1});
        pairs.push_back(swap ? std::pair{there, row} : std::pair{row, there});
      }
    }
  };
  collect(before_ranges, before_lines, after_lines, false);
  // Swapped so that the before line always comes first. A pair found from both sides then counts
  // twice, which gives it more weight in the choice of anchors.
  collect(after_ranges, after_lines, before_lines, true);
  std::sort(pairs.begin(), pairs.end());
  std::vector<LinePair> out;
  for (const auto& [b, a] : pairs) {
    // Sorting has put equal pairs next to each other, so comparing with the last entry is enough
    // to count them.
    if (!out.empty() && out.back().before == b && out.back().after == a) {
      ++out.back().count;
    } else {
      out.push_back({b, a, 1});
    }
  }
  return out;
}

}  // namespace tui::headless::side_by_side
