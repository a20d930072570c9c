/*
 * Fits a page into a bounded pixel grid and draws it with MuPDF into RGBA. pixel_size picks the
 * scale and the whole-pixel size, and render_page takes both as given, so they should come from
 * the same page. MuPDF leaves premultiplied samples, which are copied out and divided by their
 * alpha before the device, pixmap and page are dropped.
 */
#include "diff/content/pdf/render.h"

#include <fmt/format.h>

#include <cmath>

#include "diff/content/pdf/context.h"
#include "diff/content/shortest_float.h"

namespace diff::content::pdf {

common::Result<PixelSize> pixel_size(const PageSize& size) {
  const float w = size.width;
  const float h = size.height;
  // The area in pixels at full scale. A product that overflows float, or a NaN side, is not finite
  // and fails below, before it can reach the square root.
  const float area = w * h * 1.25f * 1.25f;
  if (!std::isfinite(area)) {
    return common::fail(fmt::format("a page of {} x {} points", shortest_float(w), shortest_float(h)));
  }
  // The root turns a ratio of areas into a ratio of sides: 6000 x 8000 points make 75000000
  // pixels, so the scale falls from 1.25 to about 0.591. A small page gets more than 1.25 here,
  // which the next line cuts back.
  float scale = 1.25f * std::sqrt(16777216.0f / area);
  scale = std::min(scale, 1.25f);
  scale = std::min(scale, 65535.0f / std::max(w, h));
  const float columns = std::floor(w * scale);
  const float rows = std::floor(h * scale);
  if (!(columns >= 1) || !(rows >= 1)) {
    return common::fail(fmt::format("a page of {} x {} points, too thin to draw",
                                    shortest_float(w), shortest_float(h)));
  }
  return PixelSize{scale, static_cast<std::uint32_t>(columns), static_cast<std::uint32_t>(rows)};
}

common::Result<picture::Rgba> render_page(fz_context* ctx, pdf_document* doc, int number,
                                   const PixelSize& size) {
  // Declared outside the lambda so that the drops below reach whatever was made before a step
  // failed.
  fz_page* page = nullptr;
  fz_pixmap* pixmap = nullptr;
  fz_device* device = nullptr;
  auto drawn = attempt(ctx, [&] {
    page = fz_load_page(ctx, &doc->super, number);
    const fz_matrix ctm = fz_scale(size.scale, size.scale);
    const fz_rect bounds = fz_transform_rect(fz_bound_page(ctx, page), ctm);
    // The corner comes from the scaled bounds but the extent from `size`, so a page whose origin
    // is not 0,0 still fills the pixels asked for.
    const int x = static_cast<int>(std::floor(bounds.x0));
    const int y = static_cast<int>(std::floor(bounds.y0));
    const fz_irect box{x, y, x + static_cast<int>(size.width), y + static_cast<int>(size.height)};
    pixmap = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), box, nullptr, 1);
    fz_clear_pixmap_with_value(ctx, pixmap, 255);
    device = fz_new_draw_device(ctx, fz_identity, pixmap);
    fz_run_page(ctx, page, device, ctm, nullptr);
    fz_close_device(ctx, device);
  });
  picture::Rgba out;
  if (drawn) {
    const int w = fz_pixmap_width(ctx, pixmap);
    const int h = fz_pixmap_height(ctx, pixmap);
    const std::ptrdiff_t stride = fz_pixmap_stride(ctx, pixmap);
    const unsigned char* samples = fz_pixmap_samples(ctx, pixmap);
    out.width = static_cast<std::uint32_t>(w);
    out.height = static_cast<std::uint32_t>(h);
    out.pixels.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int row = 0; row < h; ++row) {
      const unsigned char* p = samples + row * stride;
      for (int col = 0; col < w; ++col, p += 4) {
        const unsigned a = p[3];
        // Adding a / 2 rounds to nearest: 64 under alpha 128 gives (16320 + 64) / 128 = 128.
        for (int c = 0; c < 3; ++c) {
          // Back from premultiplied; a clear pixel stays all zero.
          const unsigned value = a == 0 ? 0 : std::min(255u, (p[c] * 255u + a / 2) / a);
          out.pixels.push_back(static_cast<std::uint8_t>(value));
        }
        out.pixels.push_back(static_cast<std::uint8_t>(a));
      }
    }
  }
  if (device) fz_drop_device(ctx, device);
  if (pixmap) fz_drop_pixmap(ctx, pixmap);
  if (page) fz_drop_page(ctx, page);
  if (!drawn) return std::unexpected(std::move(drawn.error()));
  if (out.pixels.size() < std::size_t{size.width} * size.height * 4) {
    return common::fail("a page's pixels");
  }
  return out;
}

}  // namespace diff::content::pdf
