// Fingerprinting a page from what draws it, without drawing it.
#pragma once

#include <cstdint>
#include <string_view>

#include <mupdf/pdf.h>

#include "common/error.h"

namespace diff::content::pdf {

// No page may decode more than this and still be drawn.
inline constexpr std::uint64_t kPageDecodeLimit = std::uint64_t{1} << 28;

// The size a page is drawn at, in points: the crop box inside the media
// box (A4 for a box of no extent), each side at least 1, turned with the
// page.
struct PageSize {
  float width = 0;
  float height = 0;
  int rotation = 0;  // 0, 90, 180 or 270
};
common::Result<PageSize> page_size(fz_context* ctx, pdf_obj* page);

// A name for each rotation, hashed with the page.
std::string_view rotation_name(int rotation);

struct PageHash {
  std::uint64_t hash = 0;
  bool drawable = true;  // every content stream decoded within the limits
};

// Content streams, size, rotation and XObjects; `budget` is what is left
// to decode for the whole document and only shrinks. The page's streams
// together decode to at most `page_limit` bytes; past it the page is hashed
// by its raw bytes and not drawn.
common::Result<PageHash> page_hash(fz_context* ctx, pdf_obj* page, std::uint64_t& budget,
                                   std::uint64_t page_limit = kPageDecodeLimit);

}  // namespace diff::content::pdf
