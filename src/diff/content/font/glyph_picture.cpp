/*
 * Draws one glyph over a grey baseline and returns the pixels as bytes. Painting happens on a
 * transparent float canvas with premultiplied colour: first the baseline, as long as the glyph's
 * advance, then the glyph in black, which therefore covers the line where they meet. Only the
 * finished canvas is rounded and converted to straight alpha.
 */
#include "diff/content/font/glyph_picture.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "diff/content/font/outlines.h"
#include "diff/content/font/sfnt.h"

namespace diff::content::font {

namespace {

constexpr float kPixelsPerEm = 64;
constexpr int kOriginX = 16;
constexpr int kBaseline = 72;

// Premultiplied source-over of an opaque colour at `coverage` (0 to 1).
void blend(std::array<float, 4>& pixel, float grey, float coverage) {
  for (int c = 0; c < 3; ++c) pixel[c] = grey * coverage + pixel[c] * (1 - coverage);
  pixel[3] = coverage + pixel[3] * (1 - coverage);
}

}  // namespace

common::Result<std::string> draw_glyph(std::string_view data, std::uint32_t font,
                                       std::uint32_t id) {
  auto faces = fonts(data);
  if (!faces) return std::unexpected(std::move(faces.error()));
  if (font >= faces->size()) return common::fail("a font of the collection");
  auto outlines = Outlines::open(data, font);
  if (!outlines) return common::fail(std::move(outlines.error()).context("drawing a glyph"));

  std::vector<std::array<float, 4>> canvas(kGlyphSide * kGlyphSide, {0, 0, 0, 0});
  const auto advance = outlines->advance(id, kPixelsPerEm);
  // A missing advance, or one below a pixel, still leaves a mark one pixel long, from 16 to 17.
  const float edge = advance ? kOriginX + std::max(*advance, 1.0f) : kOriginX + 1.0f;
  if (std::isfinite(edge)) {
    for (int x = kOriginX; x < kGlyphSide && x < edge; ++x) {
      const float covered = std::min(edge, x + 1.0f) - static_cast<float>(x);
      blend(canvas[kBaseline * kGlyphSide + x], 160.0f / 255.0f, covered);
    }
  }
  auto cells = outlines->coverage(id, kPixelsPerEm, kOriginX, kBaseline, kGlyphSide, kGlyphSide);
  if (!cells) return common::fail(std::move(cells.error()).context("drawing a glyph"));
  if (*cells) {
    for (std::size_t i = 0; i < canvas.size(); ++i) {
      // Coverage runs to 255, and a plain char may be signed, so 200 would otherwise read as
      // negative.
      const auto covered = static_cast<unsigned char>((**cells)[i]);
      if (covered) blend(canvas[i], 0, covered / 255.0f);
    }
  }

  std::string rgba;
  rgba.reserve(canvas.size() * 4);
  for (const auto& pixel : canvas) {
    const float alpha = std::round(pixel[3] * 255);
    for (int c = 0; c < 3; ++c) {
      const float premultiplied = std::round(pixel[c] * 255);
      // Colour is divided by the rounded alpha, with zero alpha kept out of the division. Grey 160
      // at 0.4 coverage is stored as 64 with alpha 102, and 64 * 255 / 102 gives 160 back.
      const float straight =
          alpha == 0 ? 0 : std::min(255.0f, std::trunc(premultiplied * 255 / alpha + 0.5f));
      rgba.push_back(static_cast<char>(static_cast<unsigned char>(straight)));
    }
    rgba.push_back(static_cast<char>(static_cast<unsigned char>(alpha)));
  }
  return rgba;
}

}  // namespace diff::content::font
