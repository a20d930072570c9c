// RGBA pixels as a PNG file.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/term/half_blocks.h"

namespace term::graphics {

// Nothing when the pixels are short or libpng fails.
std::optional<std::vector<std::uint8_t>> encode_png(const RgbaView& picture);

}  // namespace term::graphics
