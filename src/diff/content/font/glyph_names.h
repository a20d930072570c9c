// Names of a font's glyphs, from its "post" table or its CFF charset.
#pragma once

#include <string>
#include <vector>

#include "diff/content/font/outlines.h"
#include "diff/content/font/sfnt.h"

namespace diff::content::font {

// One name per glyph id the names cover (the charset's glyph count for CFF
// names, else the "maxp" count), each cut to 63 bytes; a missing, empty or
// ill-formed name is "gid" and the id.
std::vector<std::string> glyph_names(const Face& face, const Outlines& outlines);

}  // namespace diff::content::font
