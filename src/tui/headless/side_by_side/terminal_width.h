// The width of the side-by-side output: the command line, then COLUMNS,
// then the terminal of standard output, then the controlling terminal.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace tui::headless::side_by_side {

// No terminal is wider; a larger figure is a mistake, and every row is
// padded to the width.
inline constexpr std::size_t kMaxWidth = 10000;

// The output width in columns, or nothing when no source knows one.
std::optional<std::size_t> terminal_width(std::optional<std::size_t> given);

// A COLUMNS value: UTF-8, trimmed of white space, an optional "+" and
// decimal digits, above 0 and at most kMaxWidth.
std::optional<std::size_t> parse_columns(std::string_view value);

// The precedence itself, its sources passed in: `columns` is COLUMNS (null
// when unset); a terminal that reports 0 columns does not count.
std::optional<std::size_t> pick_width(std::optional<std::size_t> given, const char* columns,
                                      const std::function<std::optional<std::size_t>()>& stdout_width,
                                      const std::function<std::optional<std::size_t>()>& tty_width);

}  // namespace tui::headless::side_by_side
