// Resampling a picture to another size with a linear (triangle) filter.
#pragma once

#include <cstdint>

#include "diff/picture/rgba.h"

namespace tui::components::picture_viewer {

// A picture already at that size comes back as a copy; an empty one as a
// transparent picture of the size.
diff::picture::Rgba stretched(const diff::picture::Rgba& picture, std::uint32_t width, std::uint32_t height);

}  // namespace tui::components::picture_viewer
