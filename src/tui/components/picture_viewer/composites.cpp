/*
 * Builds the pictures behind each view by editing RGBA bytes, four to a pixel, row after row. Most
 * functions take the picture by value, change it in place and hand it back, so the caller decides
 * whether to copy or move. Outlined sides and changed areas share one ring routine. Blend and
 * swipe first bring the before picture to the after size, while the difference declines to compare
 * two sizes and only fades.
 */
#include "tui/components/picture_viewer/composites.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "diff/picture/changes.h"
#include "tui/components/picture_viewer/stretch.h"

namespace tui::components::picture_viewer {

namespace dp = diff::picture;

namespace {

// Does no bounds check: callers clip x and y to the picture first.
void paint(dp::Rgba& picture, std::uint64_t x, std::uint64_t y) {
  std::memcpy(picture.pixels.data() + (y * picture.width + x) * 4, kOutlineColour.data(), 4);
}

// The ring is the region grown by t on each side, less the region itself. At x 2, width 2 and t 1
// it spans columns 1 to 4 and skips 2 and 3. Sums are done in 64 bits so that a large region or
// line width can't wrap, and the far edges are cut to the picture.
void outline(dp::Rgba& picture, const dp::Region& r, std::uint32_t t) {
  const std::uint64_t W = picture.width, H = picture.height;
  const std::uint64_t x0 = r.x > t ? r.x - t : 0, y0 = r.y > t ? r.y - t : 0;
  const std::uint64_t x1 = std::min<std::uint64_t>(std::uint64_t{r.x} + r.width + t, W);
  const std::uint64_t y1 = std::min<std::uint64_t>(std::uint64_t{r.y} + r.height + t, H);
  const std::uint64_t rx1 = std::uint64_t{r.x} + r.width, ry1 = std::uint64_t{r.y} + r.height;
  for (std::uint64_t y = y0; y < y1; ++y) {
    const bool inside_rows = y >= r.y && y < ry1;
    for (std::uint64_t x = x0; x < x1; ++x) {
      if (inside_rows && x >= r.x && x < rx1) {
        // Jumps to the region's last column; the loop's own increment then lands just past it.
        x = rx1 - 1;  // skip the region itself
        continue;
      }
      paint(picture, x, y);
    }
  }
}

// Squeezes each colour into 191 to 254, so faded pixels stay pale while keeping a hint of their
// hue. The lowest alpha is 64, which keeps clear pixels faintly visible.
void fade(std::uint8_t* p) {
  for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(p[c] / 4 + 191);
  p[3] = std::max<std::uint8_t>(p[3], 64);
}

// The result refers either to before or to scratch, so both must outlive its use; callers keep
// scratch as a local for that reason.
const dp::Rgba& at_size_of(const dp::Rgba& before, const dp::Rgba& after, dp::Rgba& scratch) {
  if (before.width == after.width && before.height == after.height) return before;
  scratch = stretched(before, after.width, after.height);
  return scratch;
}

}  // namespace

dp::Rgba outlined(std::span<const dp::Region> regions, std::uint32_t line_width, dp::Rgba picture) {
  for (const auto& r : regions) outline(picture, r, line_width);
  return picture;
}

dp::Rgba changed_areas(std::span<const dp::Region> regions, std::uint32_t line_width, const dp::Rgba& picture) {
  dp::Rgba out = dp::blank(picture.width, picture.height);
  const std::uint64_t W = picture.width, H = picture.height;
  for (const auto& r : regions) {
    const std::uint64_t x1 = std::min<std::uint64_t>(std::uint64_t{r.x} + r.width, W);
    const std::uint64_t y1 = std::min<std::uint64_t>(std::uint64_t{r.y} + r.height, H);
    // Skips regions that are empty or lie wholly to the right of the picture, where x1 - r.x would
    // wrap to a huge copy length. Regions below the picture need no test, as their row loop never
    // runs.
    if (r.x >= x1) continue;
    for (std::uint64_t y = r.y; y < y1; ++y) {
      const std::size_t at = (y * W + r.x) * 4;
      std::memcpy(out.pixels.data() + at, picture.pixels.data() + at, (x1 - r.x) * 4);
    }
  }
  // Rings come after all the copying, otherwise the pixels of a neighbouring region could
  // overwrite part of a ring.
  for (const auto& r : regions) outline(out, r, line_width);
  return out;
}

Pane difference(const dp::Rgba& before, dp::Rgba after, Rgb mark) {
  dp::Rgba& out = after;
  const std::size_t n = out.pixel_count();
  if (before.width != after.width || before.height != after.height) {
    for (std::size_t i = 0; i < n; ++i) fade(out.pixels.data() + i * 4);
    return {"difference: not comparable pixel by pixel (resized)", std::move(out)};
  }
  // The mask has to be taken before the loop, since out is the after picture itself and the loop
  // overwrites it.
  const std::vector<bool> changed = dp::changed_mask(before, after);
  for (std::size_t i = 0; i < n; ++i) {
    std::uint8_t* p = out.pixels.data() + i * 4;
    if (changed[i]) {
      p[0] = mark[0];
      p[1] = mark[1];
      p[2] = mark[2];
      p[3] = 255;
    } else {
      fade(p);
    }
  }
  return {"difference: changed pixels on the faded after picture", std::move(out)};
}

Pane blend(const dp::Rgba& before, dp::Rgba after) {
  dp::Rgba scratch;
  const dp::Rgba& b = at_size_of(before, after, scratch);
  dp::Rgba& out = after;
  for (std::size_t i = 0; i < out.pixels.size(); ++i) {
    // The sum is formed as unsigned, since two bytes can reach 510; halving rounds down. Alpha is
    // averaged like the colours.
    out.pixels[i] = static_cast<std::uint8_t>((unsigned{b.pixels[i]} + out.pixels[i]) / 2);
  }
  return {"blend: before and after, half and half", std::move(out)};
}

Pane swipe(const dp::Rgba& before, dp::Rgba after, std::uint16_t divider, std::uint32_t line_width) {
  dp::Rgba scratch;
  const dp::Rgba& b = at_size_of(before, after, scratch);
  dp::Rgba& out = after;
  const std::uint64_t W = out.width;
  // The line straddles the divider, line_width pixels to either side. At width 10, divider 33 and
  // line width 1, s is 3 and the line covers columns 2 and 3.
  const std::uint64_t s = W * divider / 100;
  const std::uint64_t line_from = s > line_width ? s - line_width : 0;
  const std::uint64_t line_to = std::min<std::uint64_t>(s + line_width, W);
  for (std::uint64_t y = 0; y < out.height; ++y) {
    const std::size_t row = y * W * 4;
    // Capped at the row's width, so a divider above 100 can't copy past the row. The line is
    // painted afterwards and so lies on top of both pictures.
    std::memcpy(out.pixels.data() + row, b.pixels.data() + row, std::min(s, W) * 4);
    for (std::uint64_t x = line_from; x < line_to; ++x) paint(out, x, y);
  }
  return {fmt::format("swipe: before | after at {}% (h/l)", divider), std::move(out)};
}

dp::Rgba cropped(dp::Rgba picture, const Zoom& zoom) {
  if (zoom.level == 0) return picture;
  const Window cols = zoom_window(picture.width, zoom.x, zoom.level);
  const Window rows = zoom_window(picture.height, zoom.y, zoom.level);
  if (cols.length == picture.width && rows.length == picture.height) return picture;
  dp::Rgba out = dp::blank(cols.length, rows.length);
  for (std::uint32_t y = 0; y < rows.length; ++y) {
    // Widened before multiplying, because a byte offset into a large picture can exceed 32 bits.
    const std::size_t from = ((std::size_t{rows.start} + y) * picture.width + cols.start) * 4;
    std::memcpy(out.pixels.data() + std::size_t{y} * cols.length * 4, picture.pixels.data() + from,
                std::size_t{cols.length} * 4);
  }
  return out;
}

dp::Rgba over_backdrop(dp::Rgba picture) {
  for (std::size_t i = 0; i + 3 < picture.pixels.size(); i += 4) {
    std::uint8_t* p = picture.pixels.data() + i;
    const unsigned a = p[3];
    // Weights the colour by its alpha and white by the rest: alpha 255 keeps the colour, alpha 0
    // gives pure white.
    for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>((p[c] * a + 255 * (255 - a)) / 255);
    p[3] = 255;
  }
  return picture;
}

// Spreads the visible part of the canvas over the pane's inner width, two cells less than the
// pane, and rounds up both times. A canvas of 1000 at level 2 shows 250 pixels; over 38 columns
// that is 6.6, so 7. For real pixels the width is doubled and divided by screen pixels instead of
// columns.
std::uint32_t line_width(std::uint32_t canvas_width, std::uint8_t zoom_level, bool real_pixels,
                         std::uint16_t cell_width, std::uint16_t pane_width) {
  const std::uint64_t scale = std::uint64_t{1} << zoom_level;
  std::uint64_t w = (std::uint64_t{canvas_width} + scale - 1) / scale;
  std::uint64_t cell = 1;
  if (real_pixels) {
    w *= 2;
    cell = std::max<std::uint16_t>(cell_width, 1);
  }
  const std::uint64_t r = std::max<int>(pane_width - 2, 1);
  const std::uint64_t per = cell * r;
  return static_cast<std::uint32_t>(std::max<std::uint64_t>((w + per - 1) / per, 1));
}

}  // namespace tui::components::picture_viewer
