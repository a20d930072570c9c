// WebP through libwebp, animations through its demuxing decoder.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/error.h"
#include "diff/picture/frame_loop.h"
#include "diff/picture/still.h"

namespace diff::picture::webp {

struct Features {
  std::uint32_t width = 0;  // the canvas of an animation
  std::uint32_t height = 0;
  bool alpha = false;
  bool animated = false;
};

common::Result<Features> open(std::string_view bytes);

common::Result<Still> decode(std::string_view bytes);

common::Result<void> frames(std::string_view bytes, FrameLoop& loop);

}  // namespace diff::picture::webp
