// Packs the composited frames an animated decoder yields, within the
// animation limits.
#pragma once

#include <cstdint>

#include "common/error.h"
#include "diff/picture/frames.h"
#include "diff/picture/rgba.h"

namespace diff::picture {

class FrameLoop {
 public:
  // One canvas-sized frame shown for numerator / denominator milliseconds
  // (a denominator of 0 counts as 1). Fails past the limits or when the
  // compressor fails; the caller stops at the first failure.
  common::Result<void> add(const Rgba& frame, std::uint32_t numerator, std::uint32_t denominator);

  std::size_t count() const { return frames_.size(); }
  // The packed frames on the last frame's canvas.
  Frames finish() &&;

 private:
  Frames::Animated frames_;
  std::uint64_t bytes_ = 0;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
};

// The context of a decoder's own failure inside an animation.
common::Error frame_error(std::string message);

}  // namespace diff::picture
