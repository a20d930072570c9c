// Small pictures encoded in memory for tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "diff/picture/rgba.h"

namespace test_support::pictures {

using diff::picture::Rgba;
using Pixel = std::array<std::uint8_t, 4>;

Rgba solid(std::uint32_t width, std::uint32_t height, Pixel colour);
void set(Rgba& picture, std::uint32_t x, std::uint32_t y, Pixel colour);
Pixel at(const Rgba& picture, std::uint32_t x, std::uint32_t y);

// One PNG chunk with its length and CRC.
std::string chunk(std::string_view type, std::string_view data);
// A PNG of unfiltered rows (each row's bytes, without the filter byte) in
// any colour type and depth; `before_data` goes between IHDR and IDAT.
std::string png_rows(std::uint32_t width, std::uint32_t height, int color_type, int depth,
                     const std::vector<std::string>& rows, const std::string& before_data = {});
std::string png(const Rgba& picture);

struct ApngFrame {
  Rgba patch;
  std::uint32_t x = 0, y = 0;
  std::uint16_t delay_num = 1, delay_den = 10;
  std::uint8_t dispose = 0;  // 0 none, 1 background, 2 previous
  std::uint8_t blend = 0;    // 0 source, 1 over
};
// The first frame is the default image.
std::string apng(std::uint32_t width, std::uint32_t height, const std::vector<ApngFrame>& frames);

struct GifFrame {
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
  std::vector<std::uint8_t> indices;  // width * height
  int transparent = -1;
  int disposal = 0;
  int delay_cs = 0;
};
// Palette of up to 256 RGB colours, padded to a power of two.
std::string gif(std::uint32_t width, std::uint32_t height, const std::vector<std::array<std::uint8_t, 3>>& palette,
                const std::vector<GifFrame>& frames);

// 24-bit (alpha dropped) or 32-bit bottom-up bitmap.
std::string bmp(const Rgba& picture, int bits = 24);
std::string jpeg(const Rgba& picture, bool grey = false);
std::string webp(const Rgba& picture);
// Lossless frames, each shown for its delay in milliseconds.
std::string animated_webp(const std::vector<std::pair<Rgba, int>>& frames);
// Uncompressed RGBA, one strip.
std::string tiff(const Rgba& picture);
// An icon directory of PNG images.
std::string ico(const std::vector<Rgba>& images, std::uint16_t type = 1);

}  // namespace test_support::pictures
