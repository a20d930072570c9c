// The pixels of a decoded picture: one still, or the frames of an animation
// kept deflated so that long animations stay small.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "common/error.h"
#include "diff/picture/rgba.h"

namespace diff::picture {

struct PackedFrame {
  // The canvas-sized RGBA bytes as raw DEFLATE; frames showing one picture
  // may share it.
  std::shared_ptr<const std::vector<std::uint8_t>> data;
  // MetroHash64, seed 0, over the uncompressed bytes: equal pixels, equal
  // hash.
  std::uint64_t hash = 0;
  std::uint32_t delay_ms = 0;
};

// MetroHash64 with seed 0 over RGBA bytes, the hash a packed frame carries.
std::uint64_t pixel_hash(std::span<const std::uint8_t> rgba);

// Deflates at the fastest level.
common::Result<PackedFrame> pack(std::span<const std::uint8_t> rgba, std::uint32_t delay_ms);

// A frame's pixels: the stored still, borrowed, or a freshly inflated frame.
class FramePixels {
 public:
  static FramePixels borrow(const Rgba& picture) {
    FramePixels out;
    out.borrowed_ = &picture;
    return out;
  }
  static FramePixels own(Rgba picture) {
    FramePixels out;
    out.owned_ = std::move(picture);
    return out;
  }
  const Rgba& operator*() const { return borrowed_ ? *borrowed_ : owned_; }
  const Rgba* operator->() const { return &**this; }

 private:
  const Rgba* borrowed_ = nullptr;
  Rgba owned_;
};

class Frames {
 public:
  using Animated = std::vector<PackedFrame>;

  static Frames still(Rgba picture);
  // Every frame must be width x height, packed by `pack`.
  static Frames animated(std::uint32_t width, std::uint32_t height, Animated frames);

  // One entry is a still (its delay dropped); more are packed in order and
  // must all share the first one's size.
  static common::Result<Frames> from_frames(std::vector<std::pair<Rgba, std::uint32_t>> frames);
  // Steps (picture index, delay) over distinct pictures; steps showing one
  // picture share its packed bytes. One step is a still.
  static common::Result<Frames> from_steps(const std::vector<Rgba>& pictures,
                                           const std::vector<std::pair<std::size_t, std::uint32_t>>& steps);

  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  bool is_still() const { return std::holds_alternative<Rgba>(value_); }
  // Frames of an animation, nullptr for a still.
  const Animated* animation() const { return std::get_if<Animated>(&value_); }
  // 1 for a still.
  std::size_t count() const;
  // Frame `index`, clamped to the last one; always canvas-sized.
  FramePixels pixels(std::size_t index) const;
  // The sum of the delays; 0 for a still.
  std::uint64_t duration_ms() const;

 private:
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::variant<Rgba, Animated> value_;
};

}  // namespace diff::picture
