// Tab expansion and display-column arithmetic for code lines: tab stops
// every 4 columns, other characters as wide as a terminal draws them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tui::display_columns {

inline constexpr std::size_t kTabStop = 4;

// `line` with every tab replaced by spaces up to the next stop, from column 0.
std::string expand_tabs(std::string_view line);

// Appends `piece` with tabs expanded from `column`, and advances `column`
// by the width of what was appended, so successive pieces of one line keep
// consistent stops.
void push_expanded(std::string& out, std::string_view piece, std::size_t& column);

// The column at which byte `offset` of `line` starts. An offset past the
// end is clamped to it; one inside a character counts from its first byte.
std::size_t display_column(std::string_view line, std::size_t offset);

}  // namespace tui::display_columns
