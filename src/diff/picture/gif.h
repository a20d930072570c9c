// GIF through giflib, composited frame by frame onto the logical screen.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/error.h"
#include "diff/picture/frame_loop.h"
#include "diff/picture/still.h"

namespace diff::picture::gif {

struct Screen {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

common::Result<Screen> open(std::string_view bytes);

// The first frame.
common::Result<Still> decode(std::string_view bytes);

common::Result<void> frames(std::string_view bytes, FrameLoop& loop);

}  // namespace diff::picture::gif
