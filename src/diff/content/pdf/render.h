// Drawing one page into straight-alpha RGBA pixels over white.
#pragma once

#include <cstdint>

#include <mupdf/pdf.h>

#include "common/error.h"
#include "diff/content/pdf/page_hash.h"
#include "diff/picture/rgba.h"

namespace diff::content::pdf {

struct PixelSize {
  float scale = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// 90 pixels per inch, kept to about 16 Mi pixels and under 65536 a side;
// fails for pages too large to measure or too thin to draw.
common::Result<PixelSize> pixel_size(const PageSize& size);

// Page `number` (from 0) with its annotations, in straight alpha.
common::Result<picture::Rgba> render_page(fz_context* ctx, pdf_document* doc, int number,
                                   const PixelSize& size);

}  // namespace diff::content::pdf
