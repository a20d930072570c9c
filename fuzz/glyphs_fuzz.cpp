// SFNT data as a font container: tables, cmap, glyph names and every
// glyph's outline recorded for its fingerprint; then the first glyphs
// drawn as pictures.
#include <cstddef>
#include <cstdint>
#include <variant>

#include "diff/content/font/font.h"
#include "diff/content/font/glyph_picture.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace font = diff::content::font;
  auto made = font::Font::create(fuzz::bytes_of(data, size), diff::content::Format::Sfnt);
  if (!made) return 0;
  int drawn = 0;
  for (std::size_t i = 0; i < (*made)->members().size() && drawn < 4; ++i) {
    const auto* glyph = std::get_if<font::Font::Glyph>(&(*made)->source(i));
    if (!glyph) continue;
    if (const auto picture = font::draw_glyph((*made)->data(), glyph->font, glyph->id);
        picture && picture->size() != std::size_t{4} * font::kGlyphSide * font::kGlyphSide)
      __builtin_trap();
    ++drawn;
  }
  return 0;
}
