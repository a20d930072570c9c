// A picture in the one pixel format everything here works in.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace diff::picture {

// RGBA, 8 bits a channel, straight alpha, sRGB, rows top to bottom with no
// padding: exactly width * height * 4 bytes.
struct Rgba {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;

  std::span<const std::uint8_t> bytes() const { return pixels; }
  std::uint64_t pixel_count() const { return std::uint64_t{width} * height; }
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// A transparent picture of that size.
Rgba blank(std::uint32_t width, std::uint32_t height);

}  // namespace diff::picture
