// The character map a font's glyph members are listed by.
#pragma once

#include <cstdint>
#include <functional>

#include "diff/content/font/sfnt.h"

namespace diff::content::font {

// Calls `each` with every (code point, glyph id) pair of the chosen
// subtable in its own order, until it returns false. The subtable is a
// format 4, 12 or 13 one: a symbol map first, else a full-repertoire one,
// else a basic-plane one, the last record of a class winning.
void each_mapping(const Face& face, const std::function<bool(char32_t, std::uint32_t)>& each);

}  // namespace diff::content::font
