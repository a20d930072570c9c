/*
 * Builds one escape sequence from a picture: PNG encoding first, then a header, the base64 text
 * and a closing BEL.
 */
#include "common/term/iterm2.h"

#include <fmt/format.h>

#include "common/base64.h"
#include "common/term/png_encode.h"

namespace term::graphics {

std::optional<std::string> encode_iterm2(const RgbaView& picture) {
  const auto png = encode_png(picture);
  if (!png) return std::nullopt;
  std::string out = fmt::format("\x1b]1337;File=inline=1;size={};width={}px;height={}px;preserveAspectRatio=0;"
                                "doNotMoveCursor=1:",
                                png->size(), picture.width, picture.height);
  // Appends to the header; its size field counts the PNG's bytes before base64.
  common::base64_encode(*png, out);
  out += '\a';
  return out;
}

}  // namespace term::graphics
