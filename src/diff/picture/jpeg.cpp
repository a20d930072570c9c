#include "diff/picture/jpeg.h"

#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <memory>
#include <string>
#include <vector>

#include "diff/picture/limits.h"

namespace diff::picture::jpeg {

namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void on_error(j_common_ptr info) {
  auto* e = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, e->message);
  std::longjmp(e->jump, 1);
}
// A file that ends early is an error, not grey rows.
void on_message(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) on_error(info);
}

// Everything the decode touches lives here, outside the setjmp frame.
struct Session {
  jpeg_decompress_struct info{};
  ErrorManager error{};
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t> row;
  std::string failure;
  Still out;
  bool created = false;
  ~Session() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

bool run(Session& s, std::string_view bytes) {
  s.info.err = jpeg_std_error(&s.error.base);
  s.error.base.error_exit = on_error;
  s.error.base.emit_message = on_message;
  if (setjmp(s.error.jump)) {
    s.failure = s.error.message;
    return false;
  }
  jpeg_create_decompress(&s.info);
  s.created = true;
  s.info.mem->max_memory_to_use = static_cast<long>(kCanvasBytes);
  jpeg_mem_src(&s.info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&s.info, TRUE);
  if (!check_canvas(s.info.image_width, s.info.image_height)) {
    s.failure = check_canvas(s.info.image_width, s.info.image_height).error().message();
    return false;
  }
  const bool cmyk = s.info.jpeg_color_space == JCS_CMYK || s.info.jpeg_color_space == JCS_YCCK;
  s.out.color = s.info.jpeg_color_space == JCS_GRAYSCALE ? ColorType::L8 : ColorType::Rgb8;
  s.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&s.info);
  const std::uint32_t w = s.info.output_width, h = s.info.output_height;
  s.pixels.assign(std::size_t{w} * h * 4, 0);
  while (s.info.output_scanline < h) {
    JSAMPROW row = s.pixels.data() + std::size_t{s.info.output_scanline} * w * 4;
    jpeg_read_scanlines(&s.info, &row, 1);
  }
  jpeg_finish_decompress(&s.info);
  if (cmyk) {
    // Adobe writes CMYK inverted; either way white is all ink off.
    const bool inverted = s.info.saw_Adobe_marker;
    for (std::size_t i = 0; i < s.pixels.size(); i += 4) {
      unsigned c = s.pixels[i], m = s.pixels[i + 1], y = s.pixels[i + 2], k = s.pixels[i + 3];
      if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
      s.pixels[i] = static_cast<std::uint8_t>(c * k / 255);
      s.pixels[i + 1] = static_cast<std::uint8_t>(m * k / 255);
      s.pixels[i + 2] = static_cast<std::uint8_t>(y * k / 255);
      s.pixels[i + 3] = 255;
    }
  }
  s.out.picture = Rgba{w, h, std::move(s.pixels)};
  return true;
}

}  // namespace

common::Result<Still> decode(std::string_view bytes) {
  auto s = std::make_unique<Session>();
  if (!run(*s, bytes)) return common::fail(s->failure.empty() ? "a broken JPEG" : s->failure);
  return std::move(s->out);
}

}  // namespace diff::picture::jpeg
