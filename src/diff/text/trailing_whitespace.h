// Spaces and tabs that changed at the ends of otherwise equal lines, which
// the line and token diffs compare away.
#pragma once

#include <string_view>
#include <vector>

#include "diff/text/range_match.h"
#include "diff/text/text_diff.h"

namespace diff::text::trailing_whitespace {

// The text split at every line feed, one carriage return at the end of each
// piece removed; a final line feed leaves a last, empty row.
std::vector<std::string_view> rows(std::string_view text);

// A Delete over each changed trailing run of the before text and an Insert
// over each of the after text, each list sorted by position.
TextDiff changed_trailing_whitespace(std::string_view before, std::string_view after);

// Drops the Insert and Delete entries that cover exactly one line's
// trailing run, which `changed_trailing_whitespace` would double.
void without_trailing_runs(std::vector<render_options::RangeMatch>& list, std::string_view text);

// Splices trailing-run entries (sorted, non-overlapping) into a list sorted
// by position, cutting the list's entries around them; entries that overlap
// a Move or Update of the list are dropped.
std::vector<render_options::RangeMatch> merged_by_position(
    const std::vector<render_options::RangeMatch>& list,
    const std::vector<render_options::RangeMatch>& entries);

}  // namespace diff::text::trailing_whitespace
