// A glyph drawn for the eye: 96 x 96 pixels, 64 pixels per em, its origin
// 16 pixels from the left on a grey baseline 72 pixels from the top.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/error.h"

namespace diff::content::font {

inline constexpr int kGlyphSide = 96;

// Straight-alpha RGBA, row by row; `data` is SFNT data as `fonts` reads it.
common::Result<std::string> draw_glyph(std::string_view data, std::uint32_t font,
                                       std::uint32_t id);

}  // namespace diff::content::font
