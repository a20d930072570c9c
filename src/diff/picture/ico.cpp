#include "diff/picture/ico.h"

#include "diff/picture/bmp.h"
#include "diff/picture/png.h"

namespace diff::picture::ico {

namespace {

std::uint32_t le32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + i]);
  return v;
}
unsigned le16(std::string_view b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8;
}

}  // namespace

common::Result<Still> decode(std::string_view bytes) {
  if (bytes.size() < 6 || le16(bytes, 0) != 0 || le16(bytes, 2) != 1) return common::fail("not an icon directory");
  const unsigned count = le16(bytes, 4);
  if (count == 0) return common::fail("an icon directory with no image");
  if (bytes.size() < 6 + 16 * std::size_t{count}) return common::fail("a truncated icon directory");
  // The largest image, the deepest among equals.
  std::size_t best = 0;
  std::uint64_t best_key = 0;
  for (unsigned i = 0; i < count; ++i) {
    const std::size_t e = 6 + 16 * std::size_t{i};
    const std::uint64_t w = static_cast<std::uint8_t>(bytes[e]) ? static_cast<std::uint8_t>(bytes[e]) : 256;
    const std::uint64_t h = static_cast<std::uint8_t>(bytes[e + 1]) ? static_cast<std::uint8_t>(bytes[e + 1]) : 256;
    const std::uint64_t key = (w * h) << 16 | le16(bytes, e + 6);
    if (i == 0 || key > best_key) best = e, best_key = key;
  }
  const std::uint32_t size = le32(bytes, best + 8), offset = le32(bytes, best + 12);
  if (offset > bytes.size() || size > bytes.size() - offset) return common::fail("an icon image past the end");
  const std::string_view image = bytes.substr(offset, size);
  if (image.starts_with(std::string_view("\x89PNG\r\n\x1a\n", 8))) {
    auto still = png::decode(image);
    if (still) still->color = ColorType::Rgba8;
    return still;
  }
  return bmp::decode_icon_bitmap(image);
}

}  // namespace diff::picture::ico
