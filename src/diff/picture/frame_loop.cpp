/*
 * Limits and collects what decoders produce: check_canvas refuses oversized canvases, and
 * FrameLoop packs composited frames one by one until finish turns them into Frames. A CanvasProbe
 * on the same thread makes check_canvas record the size and then fail, which stops a decoder
 * early.
 */
#include "diff/picture/frame_loop.h"

#include <fmt/format.h>

#include "diff/picture/limits.h"

namespace diff::picture {

namespace {
thread_local CanvasProbe* current_probe = nullptr;
}  // namespace

// Probes nest by remembering the previous one, so they must end in reverse order on the thread
// that made them.
CanvasProbe::CanvasProbe() : previous_(current_probe) { current_probe = this; }
CanvasProbe::~CanvasProbe() { current_probe = previous_; }

common::Result<void> check_canvas(std::uint64_t width, std::uint64_t height) {
  // Divided, not multiplied: two 32-bit sides overflow 64 bits times 4.
  if (width != 0 && height > kCanvasBytes / 4 / width)
    return common::fail(fmt::format("a {}x{} canvas, past {} bytes", width, height, kCanvasBytes));
  // Comes after the limit check, so the product below cannot overflow.
  if (current_probe) {
    current_probe->record(width * height * 4);
    return common::fail("only the canvas size was asked for");
  }
  return {};
}

common::Result<void> FrameLoop::add(const Rgba& frame, std::uint32_t numerator, std::uint32_t denominator) {
  const std::uint64_t bytes = bytes_ + frame.pixels.size();
  if (frames_.size() >= kMaxFrames || bytes > kAnimationBytes)
    return common::fail(fmt::format("an animation past {} frames or {} bytes", kMaxFrames, kAnimationBytes));
  // Whole milliseconds, rounded down: 100/3 gives 33. Totals change only after packing succeeds.
  auto packed = pack(frame.pixels, numerator / std::max<std::uint32_t>(denominator, 1));
  if (!packed) return std::unexpected(std::move(packed.error()));
  frames_.push_back(std::move(*packed));
  bytes_ = bytes;
  width_ = frame.width;
  height_ = frame.height;
  return {};
}

Frames FrameLoop::finish() && { return Frames::animated(width_, height_, std::move(frames_)); }

common::Error frame_error(std::string message) {
  return std::move(common::Error(std::move(message)).context("decoding a frame"));
}

}  // namespace diff::picture
