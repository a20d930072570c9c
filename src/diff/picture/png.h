// PNG through libpng, and APNG animation (chunks, compositing) on top.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/error.h"
#include "diff/picture/frame_loop.h"
#include "diff/picture/still.h"

namespace diff::picture::png {

struct Header {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  ColorType color = ColorType::Rgba8;
  // An animation control chunk stands before the image data.
  bool animated = false;
};

common::Result<Header> read_header(std::string_view bytes);

// The still image (an APNG's default image).
common::Result<Still> decode(std::string_view bytes);

// An APNG's frames, composited onto its canvas.
common::Result<void> frames(std::string_view bytes, FrameLoop& loop);

}  // namespace diff::picture::png
