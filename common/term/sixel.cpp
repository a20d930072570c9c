/*
 * Writes a picture as one sixel string: header, palette, then bands of six rows. In each band the
 * opaque pixels are first gathered into one bit column per colour and x, then each colour found is
 * drawn in its own pass. The buffers are reused from band to band, which works because each pass
 * clears the span it has drawn.
 */
#include "common/term/sixel.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "common/term/sixel_palette.h"

namespace term::graphics {

namespace {

// "!3~" is no shorter than "~~~", so repeats start at four. A count of zero writes nothing.
void run(std::string& out, char sixel, std::size_t count) {
  if (count >= 4) {
    fmt::format_to(std::back_inserter(out), "!{}{}", count, sixel);
  } else {
    out.append(count, sixel);
  }
}

}  // namespace

std::string encode_sixel(const RgbaView& picture) {
  const std::uint32_t width = picture.width, height = picture.height;
  std::string out;
  // Dividing the size avoids a product that could overflow; the zero test must come first.
  if (width == 0 || height == 0 || picture.pixels.size() / 4 / width < height) return out;
  const Palette palette = quantise(picture);
  // Aspect 1:1, unset pixels left alone; the raster attributes say the same
  // to terminals that read only those.
  fmt::format_to(std::back_inserter(out), "\x1bP9;1;0q\"1;1;{};{}", width, height);
  for (std::size_t i = 0; i < palette.colours.size(); ++i) {
    const auto& c = palette.colours[i];
    // Channels are sent as percentages, rounded: 255 becomes 100 and 128 becomes 50.
    fmt::format_to(std::back_inserter(out), "#{};2;{};{};{}", i, (c[0] * 100 + 127) / 255, (c[1] * 100 + 127) / 255,
                   (c[2] * 100 + 127) / 255);
  }
  // Per colour, the sixels of the current band and the columns they span.
  std::vector<std::vector<std::uint8_t>> bits(palette.colours.size());
  std::vector<std::uint32_t> first(palette.colours.size()), last(palette.colours.size());
  // No band starts at height, so it means "not seen yet".
  std::vector<std::uint32_t> band_of(palette.colours.size(), height);
  std::vector<std::uint16_t> used;
  for (std::uint32_t top = 0; top < height; top += 6) {
    used.clear();
    const std::uint32_t rows = std::min<std::uint32_t>(6, height - top);
    for (std::uint32_t r = 0; r < rows; ++r) {
      const std::size_t row = std::size_t{top + r} * width;
      for (std::uint32_t x = 0; x < width; ++x) {
        if (picture.pixels[(row + x) * 4 + 3] < 128) continue;
        const std::uint8_t c = palette.indices[row + x];
        auto& line = bits[c];
        if (line.empty()) line.assign(width, 0);
        if (band_of[c] != top) {
          band_of[c] = top;
          used.push_back(c);
          first[c] = x;
          last[c] = x;
        }
        first[c] = std::min(first[c], x);
        last[c] = std::max(last[c], x);
        line[x] |= static_cast<std::uint8_t>(1u << r);
      }
    }
    std::sort(used.begin(), used.end());
    for (std::size_t u = 0; u < used.size(); ++u) {
      const std::uint16_t c = used[u];
      // Returns to the band's left edge, so that the next colour is laid over the same rows.
      if (u > 0) out += '$';
      fmt::format_to(std::back_inserter(out), "#{}", c);
      run(out, '?', first[c]);
      auto& line = bits[c];
      for (std::uint32_t x = first[c]; x <= last[c];) {
        std::uint32_t end = x + 1;
        while (end <= last[c] && line[end] == line[x]) ++end;
        // Bit 0 is the top row: 0 gives '?', and all six rows give 63 + 63 = 126, '~'.
        run(out, static_cast<char>(63 + line[x]), end - x);
        x = end;
      }
      std::fill(line.begin() + first[c], line.begin() + last[c] + 1, 0);
    }
    // No new line after the last band: at the screen's foot it would scroll.
    if (top + 6 < height) out += '-';
  }
  out += "\x1b\\";
  return out;
}

}  // namespace term::graphics
