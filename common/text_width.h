// Terminal display width of text, in cells.
#pragma once

#include <cstddef>
#include <string_view>

namespace common {

// Width of one character: 0 for C0 and C1 controls and DEL (tab included:
// its width depends on the column, so callers that expand tabs handle it),
// 1 for printable ASCII, and the Unicode width (East Asian Width, zero-width
// marks) from U+00A0 on.
int char_width(char32_t c);

// Sum of the character widths; an invalid UTF-8 sequence counts as the
// U+FFFD a terminal shows for it.
std::size_t text_width(std::string_view text);

}  // namespace common
