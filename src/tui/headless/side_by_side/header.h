// The header row and gap rows of the side-by-side layout.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tui::headless::side_by_side {

// One column's header cell: `rule`, a space, `word`, ": ", the printable
// path (its tail after "…" when it is too wide), a space and "─" up to
// `width` columns.
std::string header_row(std::string_view rule, std::string_view word, std::string_view path,
                       std::size_t width);

// The text of a gap row hiding `before` and `after` lines.
std::string gap_text(std::size_t before, std::size_t after);

}  // namespace tui::headless::side_by_side
