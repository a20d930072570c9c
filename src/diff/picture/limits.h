// Bounds on what one picture may decode to.
#pragma once

#include <cstdint>

#include "common/error.h"

namespace diff::picture {

inline constexpr std::uint64_t kCanvasBytes = 536870912;
inline constexpr std::uint64_t kMaxFrames = 100000;
inline constexpr std::uint64_t kAnimationBytes = 4294967296;

// Fails with "a {w}x{h} canvas, past {limit} bytes" when w * h * 4 passes
// the canvas limit. Every decoder asks before it allocates pixels.
common::Result<void> check_canvas(std::uint64_t width, std::uint64_t height);

// While one lives on a thread, check_canvas records the canvas asked for
// and fails, so that a decoder stops at its header.
class CanvasProbe {
 public:
  CanvasProbe();
  ~CanvasProbe();
  CanvasProbe(const CanvasProbe&) = delete;
  CanvasProbe& operator=(const CanvasProbe&) = delete;

  // The largest canvas asked for, within the limit, in bytes.
  std::uint64_t bytes() const { return bytes_; }
  void record(std::uint64_t bytes) { bytes_ = bytes > bytes_ ? bytes : bytes_; }

 private:
  std::uint64_t bytes_ = 0;
  CanvasProbe* previous_;
};

}  // namespace diff::picture
