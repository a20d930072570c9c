// A picture's bytes through our decoders (PNG and APNG, GIF, JPEG, WebP,
// TIFF, BMP, ICO and cursors, SVG), then its frames unpacked: every one
// must be the canvas the picture claims.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "diff/picture/decode.h"
#include "fuzz/fuzz_input.h"

// The SVG renderer's SAX handler keeps the value of a declared entity past
// the parse; the leak is the library's, once per entity.
extern "C" const char* __lsan_default_suppressions() { return "leak:xmlParseEntityValue\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto decoded = diff::picture::decode_at(fuzz::bytes_of(data, size));
  if (!decoded) return 0;
  const diff::picture::Frames& frames = decoded->frames;
  if (decoded->info.frames != frames.count() || decoded->info.width != frames.width() ||
      decoded->info.height != frames.height())
    __builtin_trap();
  // The first and last frames: unpacking each costs a whole canvas.
  for (const std::size_t i : {std::size_t{0}, frames.count() - 1}) {
    const auto pixels = frames.pixels(i);
    if (pixels->width != frames.width() || pixels->height != frames.height() ||
        pixels->pixels.size() != pixels->pixel_count() * 4)
      __builtin_trap();
  }
  return 0;
}
