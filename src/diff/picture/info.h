// What a decoded picture is, as shown to users and written as JSON.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace diff::picture {

// The colour type a decoder reports, before conversion to RGBA8.
enum class ColorType : std::uint8_t {
  L8,
  La8,
  Rgb8,
  Rgba8,
  L16,
  La16,
  Rgb16,
  Rgba16,
  Rgb32F,
  Rgba32F,
};

// "L8", "LA8", "RGB8", ... "RGBA32F".
std::string_view color_name(ColorType type);

// From a decoder's channel layout: 1 to 4 channels (grey, grey+alpha, RGB,
// RGBA) of 8 or 16 bits, or of floats. Depths below 8 count as 8.
ColorType color_type(unsigned channels, unsigned bits, bool floating = false);

struct PictureInfo {
  std::string format;  // "PNG", "SVG", "ANI", ...
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string color;  // color_name of the decoded type
  std::uint64_t bytes = 0;  // of the encoded input
  std::uint64_t frames = 1;
  std::uint64_t duration_ms = 0;  // 0 for a still
  friend bool operator==(const PictureInfo&, const PictureInfo&) = default;
};

}  // namespace diff::picture
