#include "common/term/png_encode.h"

#include <png.h>

#include <csetjmp>

namespace term::graphics {

namespace {

void append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

// Nothing may reach the screen: errors only unwind, warnings are dropped.
[[noreturn]] void fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignore(png_structp, png_const_charp) {}

// libpng reports failure by longjmp, so nothing with a destructor may live
// in this frame: the caller owns the output and the write struct.
bool write(png_structp png, png_infop info, const RgbaView& picture, std::vector<std::uint8_t>& out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, append, no_flush);
  png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Speed over size: the picture is made again whenever its size changes.
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  const std::size_t stride = std::size_t{picture.width} * 4;
  for (std::uint32_t y = 0; y < picture.height; ++y)
    png_write_row(png, const_cast<png_bytep>(picture.pixels.data() + y * stride));
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encode_png(const RgbaView& picture) {
  if (picture.width == 0 || picture.height == 0 || picture.pixels.size() / 4 / picture.width < picture.height)
    return std::nullopt;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, ignore);
  if (png == nullptr) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return std::nullopt;
  }
  std::vector<std::uint8_t> out;
  const bool ok = write(png, info, picture, out);
  png_destroy_write_struct(&png, &info);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace term::graphics
