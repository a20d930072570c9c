// The 258 standard Macintosh glyph names, by index.
#pragma once

#include <array>
#include <string_view>

namespace diff::content::font {

extern const std::array<std::string_view, 258> kMacGlyphNames;

}  // namespace diff::content::font
