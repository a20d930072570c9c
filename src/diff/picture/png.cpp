/*
 * Decodes PNG bytes held in memory through libpng and plays APNG animations frame by frame. A
 * Session owns the libpng state, and run drives it; libpng errors jump back into run and leave
 * their message in the Session's Reader for failure to return. Animations take a longer path: the
 * file is cut into chunks, each frame is rebuilt as a small PNG of its own and sent through
 * decode, and the result is drawn on a canvas that carries over to the next frame. The frame loop
 * receives the whole canvas before that frame's disposal.
 */
#include "diff/picture/png.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "diff/picture/composite.h"
#include "diff/picture/limits.h"

namespace diff::picture::png {

namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);

struct Reader {
  std::string_view bytes;
  std::size_t at = 0;
  std::string error;
};

void read_bytes(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  // The position never passes the size, so the subtraction cannot wrap. png_error does not return:
  // it ends in on_error, which jumps back into run.
  if (r->bytes.size() - r->at < n) png_error(png, "the file ends early");
  std::memcpy(out, r->bytes.data() + r->at, n);
  r->at += n;
}

void on_error(png_structp png, png_const_charp message) {
  static_cast<Reader*>(png_get_error_ptr(png))->error = message;
  png_longjmp(png, 1);
}
void on_warning(png_structp, png_const_charp) {}

// libpng state with its teardown; built outside the setjmp region so that
// a longjmp skips no destructor.
struct Session {
  Reader reader;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<std::uint8_t> pixels;
  std::vector<png_bytep> rows;

  explicit Session(std::string_view bytes) {
    reader.bytes = bytes;
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, on_error, on_warning);
    if (png) info = png_create_info_struct(png);
    if (png && info) {
      png_set_read_fn(png, &reader, read_bytes);
      // Lifts libpng's own cap on width and height to the largest a PNG can state, which leaves
      // the size decision to check_canvas in run.
      png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
      png_set_chunk_malloc_max(png, kCanvasBytes);
      png_set_crc_action(png, PNG_CRC_DEFAULT, PNG_CRC_WARN_DISCARD);
    }
  }
  ~Session() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
  // libpng holds the address of reader, so a Session must stay where it was built.
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  common::Error failure() const { return common::Error(reader.error.empty() ? "a broken PNG" : reader.error); }
};

// Describes the file's own format, so it has to run before run's transforms take effect. tRNS
// counts as an alpha channel. A palette reports 8 bits whatever the width of its indexes, as its
// entries are 8-bit colours.
ColorType color_of(png_structp png, png_infop info) {
  const int type = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  switch (type) {
    case PNG_COLOR_TYPE_GRAY: return color_type(trns ? 2 : 1, depth);
    case PNG_COLOR_TYPE_GRAY_ALPHA: return color_type(2, depth);
    case PNG_COLOR_TYPE_PALETTE: return trns ? ColorType::Rgba8 : ColorType::Rgb8;
    case PNG_COLOR_TYPE_RGB: return color_type(trns ? 4 : 3, depth);
    default: return color_type(4, depth);
  }
}

// Reads the header; with `rows`, the whole image as RGBA8.
bool run(Session& s, Header& header, bool rows) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_read_info(s.png, s.info);
  header.width = png_get_image_width(s.png, s.info);
  header.height = png_get_image_height(s.png, s.info);
  header.color = color_of(s.png, s.info);
  // A header read ends before the canvas check, so the size of a picture too large to decode can
  // still be read.
  if (!rows) return true;
  if (!check_canvas(header.width, header.height)) {
    s.reader.error = "a canvas past the limit";
    return false;
  }
  // These transforms bring each colour type to 8-bit RGBA: palettes and low-depth grey are
  // expanded, tRNS becomes alpha, and 0xff is added where there is no alpha. The rows below count
  // on exactly 4 bytes a pixel.
  png_set_expand(s.png);
  png_set_scale_16(s.png);
  png_set_gray_to_rgb(s.png);
  png_set_add_alpha(s.png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(s.png);
  png_read_update_info(s.png, s.info);
  const std::size_t stride = std::size_t{header.width} * 4;
  s.pixels.assign(stride * header.height, 0);
  s.rows.resize(header.height);
  for (std::uint32_t y = 0; y < header.height; ++y) s.rows[y] = s.pixels.data() + stride * y;
  png_read_image(s.png, s.rows.data());
  // Reads on to IEND, so a file cut off after its last pixel still fails.
  png_read_end(s.png, nullptr);
  return true;
}

struct Chunk {
  std::string_view type;
  std::string_view data;
};

// Big-endian: 00 00 01 2C gives 300. Each byte passes through uint8_t, because a negative char
// would spread its sign over the higher bits.
std::uint32_t be32(std::string_view b, std::size_t at) {
  return std::uint32_t{static_cast<std::uint8_t>(b[at])} << 24 | std::uint32_t{static_cast<std::uint8_t>(b[at + 1])} << 16 |
         std::uint32_t{static_cast<std::uint8_t>(b[at + 2])} << 8 | static_cast<std::uint8_t>(b[at + 3]);
}
std::uint16_t be16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) << 8 | static_cast<std::uint8_t>(b[at + 1]));
}

// The chunks after the signature, up to IEND or the end of what is there.
std::vector<Chunk> chunks(std::string_view bytes) {
  std::vector<Chunk> out;
  std::size_t at = kSignature.size();
  // Length, type and checksum take 4 bytes each, 12 in all, so an IHDR with 13 bytes of data moves
  // the position by 25. A chunk whose length runs past the end is left out, which lets frames spot
  // a cut-off file by its last chunk.
  while (bytes.size() - at >= 12) {
    const std::uint32_t length = be32(bytes, at);
    if (length > bytes.size() - at - 12) break;
    out.push_back({bytes.substr(at + 4, 4), bytes.substr(at + 8, length)});
    if (out.back().type == "IEND") break;
    at += 12 + std::size_t{length};
  }
  return out;
}

void put_chunk(std::string& out, std::string_view type, std::string_view data) {
  const auto u32 = [&](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xff);
  };
  u32(static_cast<std::uint32_t>(data.size()));
  // The checksum covers type and data but not the length just written.
  const std::size_t start = out.size();
  out += type;
  out += data;
  u32(static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), static_cast<uInt>(out.size() - start))));
}

struct Control {
  std::uint32_t width, height, x, y;
  std::uint16_t delay_num, delay_den;
  std::uint8_t dispose, blend;
};

// Reads an fcTL chunk. Its first 4 bytes, the sequence number, are skipped; the last field, blend,
// sits at offset 25, hence the least size of 26.
std::optional<Control> control(std::string_view data) {
  if (data.size() < 26) return std::nullopt;
  return Control{be32(data, 4), be32(data, 8), be32(data, 12), be32(data, 16), be16(data, 20), be16(data, 22),
                 static_cast<std::uint8_t>(data[24]), static_cast<std::uint8_t>(data[25])};
}

}  // namespace

common::Result<Header> read_header(std::string_view bytes) {
  Session s(bytes);
  if (!s.info) return common::fail("starting the PNG reader");
  Header header;
  if (!run(s, header, false)) return std::unexpected(s.failure());
  for (const Chunk& c : chunks(bytes)) {
    if (c.type == "IDAT") break;
    if (c.type == "acTL") header.animated = true;
  }
  return header;
}

common::Result<Still> decode(std::string_view bytes) {
  Session s(bytes);
  if (!s.info) return common::fail("starting the PNG reader");
  Header header;
  if (!run(s, header, true)) return std::unexpected(s.failure());
  return Still{Rgba{header.width, header.height, std::move(s.pixels)}, header.color};
}

common::Result<void> frames(std::string_view bytes, FrameLoop& loop) {
  const std::vector<Chunk> all = chunks(bytes);
  if (all.empty() || all.front().type != "IHDR" || all.front().data.size() != 13)
    return std::unexpected(frame_error("an APNG without its header"));
  if (all.back().type != "IEND") return std::unexpected(frame_error("an APNG that ends early"));
  const std::string_view ihdr = all.front().data;
  const std::uint32_t canvas_w = be32(ihdr, 0), canvas_h = be32(ihdr, 4);
  std::string shared;  // palette and transparency, before the image data
  for (const Chunk& c : all) {
    if (c.type == "IDAT") break;
    if (c.type == "PLTE" || c.type == "tRNS") put_chunk(shared, c.type, c.data);
  }

  Rgba canvas = blank(canvas_w, canvas_h);
  std::optional<Control> pending;
  std::string data;
  bool seen_idat = false;
  bool first = true;
  const auto flush = [&]() -> common::Result<void> {
    if (!pending) return {};
    const Control c = *pending;
    pending.reset();
    // Each offset is tested before it is subtracted, so no difference wraps. On a canvas 100 wide,
    // x 90 with width 20 fails as 20 > 10.
    if (c.width == 0 || c.height == 0 || c.x > canvas_w || c.width > canvas_w - c.x || c.y > canvas_h ||
        c.height > canvas_h - c.y)
      return std::unexpected(frame_error("an APNG frame outside its canvas"));
    std::string one(kSignature);
    std::string header(ihdr);
    for (int i = 0; i < 4; ++i) {
      header[i] = static_cast<char>(c.width >> (24 - 8 * i) & 0xff);
      header[4 + i] = static_cast<char>(c.height >> (24 - 8 * i) & 0xff);
    }
    put_chunk(one, "IHDR", header);
    one += shared;
    put_chunk(one, "IDAT", data);
    put_chunk(one, "IEND", {});
    data.clear();
    auto part = decode(one);
    if (!part) return std::unexpected(frame_error(part.error().message()));
    // A first frame cannot go back to an earlier one: it clears instead.
    const std::uint8_t dispose = first && c.dispose == 2 ? 1 : c.dispose;
    first = false;
    std::optional<Rgba> saved;
    // The copy has to be taken before draw, since dispose 2 brings back the canvas as it was ahead
    // of this frame.
    if (dispose == 2) saved = canvas;
    const Rect rect{c.x, c.y, c.width, c.height};
    draw(canvas, part->picture, rect, c.blend == 1 ? Blend::Over : Blend::Source);
    // The delay is a fraction in milliseconds: 1/25 s goes in as 1000 over 25, which is 40 ms. A
    // denominator of 0 stands for 100. Even 65535 * 1000 fits 32 bits.
    if (auto added = loop.add(canvas, std::uint32_t{c.delay_num} * 1000, c.delay_den == 0 ? 100 : c.delay_den);
        !added)
      return added;
    if (dispose == 1) clear(canvas, rect);
    if (dispose == 2) canvas = std::move(*saved);
    return {};
  };
  for (const Chunk& c : all) {
    if (c.type == "fcTL") {
      if (auto done = flush(); !done) return done;
      pending = control(c.data);
      if (!pending) return std::unexpected(frame_error("a short APNG frame control"));
    } else if (c.type == "IDAT") {
      seen_idat = true;
      // Image data with no fcTL ahead of it is only the still image and not a frame of the
      // animation.
      if (pending) data += c.data;
    } else if (c.type == "fdAT") {
      if (!seen_idat || c.data.size() < 4) return std::unexpected(frame_error("a misplaced APNG frame"));
      // The 4 bytes dropped are the sequence number; the rest continues the frame's image data.
      if (pending) data += c.data.substr(4);
    }
  }
  // The last frame has no fcTL after it to flush it.
  return flush();
}

}  // namespace diff::picture::png
