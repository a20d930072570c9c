/*
 * Serialises the pen calls and the advance into one byte string, in the order they arrive.
 */
#include "diff/content/font/recorder.h"

#include <bit>
#include <cstdint>

namespace diff::content::font {

void Recorder::put(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  // Shifting fixes the byte order on any host: 1.0 is 0x3F800000 and is stored as 00 00 80 3F.
  // Bits are compared, not values, so 0.0 and -0.0 differ.
  for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<char>(bits >> shift));
}

void Recorder::move_to(float x, float y) {
  bytes_.push_back('M');
  put(x);
  put(y);
}

void Recorder::line_to(float x, float y) {
  bytes_.push_back('L');
  put(x);
  put(y);
}

void Recorder::quad_to(float cx, float cy, float x, float y) {
  bytes_.push_back('Q');
  for (float v : {cx, cy, x, y}) put(v);
}

void Recorder::curve_to(float c1x, float c1y, float c2x, float c2y, float x, float y) {
  bytes_.push_back('C');
  for (float v : {c1x, c1y, c2x, c2y, x, y}) put(v);
}

void Recorder::close() { bytes_.push_back('Z'); }

void Recorder::advance(float width) {
  bytes_.push_back('A');
  put(width);
}

}  // namespace diff::content::font
