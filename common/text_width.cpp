/*
 * Measures text in terminal cells by decoding one character at a time and adding up the widths.
 */
#include "common/text_width.h"

#include <utf8proc.h>

#include "common/control_chars.h"
#include "common/utf8_decode.h"

namespace common {

int char_width(char32_t c) {
  if (is_control(c)) return 0;
  if (c < 0x7F) return 1;
  if (c > 0x10FFFF) return 0;
  const int width = utf8proc_charwidth(static_cast<utf8proc_int32_t>(c));
  // A negative width would wrap to a huge value in text_width's unsigned sum.
  return width > 0 ? width : 0;
}

std::size_t text_width(std::string_view text) {
  std::size_t width = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const Decoded d = decode_utf8(text, pos);
    width += static_cast<std::size_t>(char_width(d.code_point));
    pos += d.length;
  }
  return width;
}

}  // namespace common
