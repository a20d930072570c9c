// Logical lines of styled pieces broken into screen rows at characters.
#pragma once

#include <cstdint>
#include <vector>

#include "common/term/text.h"

namespace ui::line::item {

using Piece = term::Span;
using LogicalLine = std::vector<Piece>;

// Each logical line gives at least one row; a piece that does not fit whole
// is broken before its first character that does not.
std::vector<term::Line> wrap_line(const std::vector<LogicalLine>& lines, std::uint16_t width);

// Same, also telling for each marked piece (`marks[line][piece]` true) the
// row its first character lands on, in order of the marks.
std::vector<term::Line> wrap_line_marked(const std::vector<LogicalLine>& lines,
                                         const std::vector<std::vector<bool>>& marks,
                                         std::uint16_t width, std::vector<std::size_t>& mark_rows);

}  // namespace ui::line::item
