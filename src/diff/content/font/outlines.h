// Glyph outlines, advances and charset names of one font through the font
// reader, always unhinted and at the default design-space location.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/error.h"
#include "diff/content/font/pen.h"

namespace diff::content::font {

class Outlines {
 public:
  // Font `index` of `data`, which must outlive the result. Its own reader
  // instance, so each thread can have one.
  static common::Result<Outlines> open(std::string_view data, std::uint32_t index);

  // Draws glyph `id` into `pen`, in font units with `pixels_per_em` 0,
  // else in pixels. False when the glyph has no outline; a failure keeps
  // what was drawn before it.
  common::Result<bool> draw(std::uint32_t id, float pixels_per_em, Pen& pen) const;
  // Coverage (0 to 255, anti-aliased, non-zero winding) of glyph `id` at
  // `pixels_per_em`, its origin `x` pixels from the left and `y` from the
  // top of a `width` by `height` grid, row by row from the top; nothing
  // when the glyph has no outline.
  common::Result<std::optional<std::string>> coverage(std::uint32_t id, float pixels_per_em,
                                                      int x, int y, int width, int height) const;
  // The advance width at that size; nothing when the font gives none.
  std::optional<float> advance(std::uint32_t id, float pixels_per_em) const;

  // Names from the charset of a CFF font, for ids below the charset's glyph
  // count; nothing when the font has no such names.
  bool has_charset_names() const;
  std::uint32_t glyph_count() const;
  std::optional<std::string> charset_name(std::uint32_t id) const;

 private:
  struct Reader;
  std::shared_ptr<Reader> reader_;
};

}  // namespace diff::content::font
