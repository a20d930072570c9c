// Area-average scaling, for comparing two sizes of one picture.
#pragma once

#include <cstdint>

#include "diff/picture/rgba.h"

namespace diff::picture {

// A picture already at that size comes back as a copy.
Rgba resized(const Rgba& picture, std::uint32_t width, std::uint32_t height);

}  // namespace diff::picture
