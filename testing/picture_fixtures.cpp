/*
 * Builds small image files in memory as byte strings, from RGBA pixels or palette indices. PNG,
 * APNG, BMP, TIFF and ICO containers are laid out by hand with the big- and little-endian writers,
 * with zlib supplying the compression and checksums, while GIF, JPEG and WebP go through their
 * encoder libraries. The PNG pieces are shared: rows are deflated and wrapped in chunks for still
 * and animated files, and ICO embeds complete PNGs.
 */
#include "testing/picture_fixtures.h"

#include <gif_lib.h>
#include <webp/encode.h>
#include <webp/mux.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
// jpeglib.h needs FILE declared first.
#include <jpeglib.h>

namespace test_support::pictures {

namespace {

// Appends the highest byte first, as PNG requires: 258 becomes 00 00 01 02.
void be32(std::string& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out += static_cast<char>(v >> s & 0xff);
}
void be16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v & 0xff);
}
// Appends the lowest byte first, for BMP, TIFF and ICO: 258 becomes 02 01 00 00.
void le32(std::string& out, std::uint32_t v) {
  for (int s = 0; s < 32; s += 8) out += static_cast<char>(v >> s & 0xff);
}
void le16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>(v >> 8);
}

std::string deflate_rows(const std::vector<std::string>& rows) {
  std::string raw;
  // PNG expects a filter type byte ahead of each scanline; 0 means the row is stored unfiltered.
  for (const std::string& r : rows) raw += '\0' + r;
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  // On entry size is the worst-case capacity from compressBound; on return it is the number of
  // bytes really written, so the buffer is trimmed to it afterwards.
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 6);
  out.resize(size);
  return out;
}

std::vector<std::string> rgba_rows(const Rgba& p) {
  std::vector<std::string> rows;
  for (std::uint32_t y = 0; y < p.height; ++y)
    rows.emplace_back(reinterpret_cast<const char*>(p.pixels.data()) + std::size_t{y} * p.width * 4, p.width * 4);
  return rows;
}

// The three zero bytes are the compression method, the filter method and no interlacing, which
// completes the 13 bytes of an IHDR.
std::string ihdr(std::uint32_t w, std::uint32_t h, int color_type, int depth) {
  std::string d;
  be32(d, w);
  be32(d, h);
  d += static_cast<char>(depth);
  d += static_cast<char>(color_type);
  d += std::string(3, '\0');
  return d;
}

const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

}  // namespace

Rgba solid(std::uint32_t width, std::uint32_t height, Pixel colour) {
  Rgba out{width, height, {}};
  out.pixels.reserve(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < std::size_t{width} * height; ++i) out.pixels.insert(out.pixels.end(), colour.begin(), colour.end());
  return out;
}

// Pixels are stored row by row, four bytes each: in a picture 3 wide, x 1 and y 2 start at byte (2
// * 3 + 1) * 4 = 28. The coordinates are not checked, so they must lie inside the picture.
void set(Rgba& picture, std::uint32_t x, std::uint32_t y, Pixel colour) {
  std::memcpy(picture.pixels.data() + (std::size_t{y} * picture.width + x) * 4, colour.data(), 4);
}

Pixel at(const Rgba& picture, std::uint32_t x, std::uint32_t y) {
  Pixel p;
  std::memcpy(p.data(), picture.pixels.data() + (std::size_t{y} * picture.width + x) * 4, 4);
  return p;
}

// The length counts the data alone, whereas the CRC covers the type and the data. An empty chunk
// therefore has length 0 but still a CRC over its four type letters.
std::string chunk(std::string_view type, std::string_view data) {
  std::string out;
  be32(out, static_cast<std::uint32_t>(data.size()));
  std::string body(type);
  body += data;
  out += body;
  be32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  return out;
}

// Rows must already be packed for the given colour type and depth, since nothing here converts
// them. The extra bytes go in verbatim between IHDR and IDAT, so they have to be complete chunks.
std::string png_rows(std::uint32_t width, std::uint32_t height, int color_type, int depth,
                     const std::vector<std::string>& rows, const std::string& before_data) {
  return kPngSignature + chunk("IHDR", ihdr(width, height, color_type, depth)) + before_data +
         chunk("IDAT", deflate_rows(rows)) + chunk("IEND", "");
}

// Colour type 6 with depth 8 is RGBA at one byte per channel, the layout the pixels already have.
std::string png(const Rgba& picture) { return png_rows(picture.width, picture.height, 6, 8, rgba_rows(picture)); }

std::string apng(std::uint32_t width, std::uint32_t height, const std::vector<ApngFrame>& frames) {
  std::string out = kPngSignature + chunk("IHDR", ihdr(width, height, 6, 8));
  std::string actl;
  be32(actl, static_cast<std::uint32_t>(frames.size()));
  // A play count of 0 makes the animation loop forever.
  be32(actl, 0);
  out += chunk("acTL", actl);
  // One counter numbers the fcTL and fdAT chunks together. With three frames, the fcTL chunks get
  // 0, 1 and 3 and the fdAT chunks get 2 and 4; the first frame's IDAT takes no number.
  std::uint32_t seq = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const ApngFrame& f = frames[i];
    std::string fctl;
    be32(fctl, seq++);
    be32(fctl, f.patch.width);
    be32(fctl, f.patch.height);
    be32(fctl, f.x);
    be32(fctl, f.y);
    be16(fctl, f.delay_num);
    be16(fctl, f.delay_den);
    fctl += static_cast<char>(f.dispose);
    fctl += static_cast<char>(f.blend);
    out += chunk("fcTL", fctl);
    const std::string data = deflate_rows(rgba_rows(f.patch));
    // The first frame travels in IDAT, which doubles as the still image for decoders that ignore
    // animation. IDAT is read at the IHDR size, so this patch has to fill the canvas.
    if (i == 0) {
      out += chunk("IDAT", data);
    } else {
      std::string fdat;
      be32(fdat, seq++);
      out += chunk("fdAT", fdat + data);
    }
  }
  return out + chunk("IEND", "");
}

namespace {

// The library hands back the string given to EGifOpen as UserData. Returning n reports that all
// bytes were taken; a smaller count would read as a write error.
int write_gif(GifFileType* file, const GifByteType* data, int n) {
  static_cast<std::string*>(file->UserData)->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(n));
  return n;
}

}  // namespace

std::string gif(std::uint32_t width, std::uint32_t height, const std::vector<std::array<std::uint8_t, 3>>& palette,
                const std::vector<GifFrame>& frames) {
  std::string out;
  int error = 0;
  GifFileType* file = EGifOpen(&out, write_gif, &error);
  // A GIF colour table holds a power of two entries, at least 2. Five colours give a table of 8,
  // with the spare entries left black.
  int size = 2;
  while (size < static_cast<int>(palette.size())) size *= 2;
  std::vector<GifColorType> colours(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < palette.size(); ++i) colours[i] = {palette[i][0], palette[i][1], palette[i][2]};
  ColorMapObject* map = GifMakeMapObject(size, colours.data());
  // Graphics control extensions belong to GIF89a, so the version is chosen before the header goes
  // out with the screen descriptor.
  EGifSetGifVersion(file, true);
  EGifPutScreenDesc(file, static_cast<int>(width), static_cast<int>(height), 8, 0, map);
  for (const GifFrame& f : frames) {
    GraphicsControlBlock gcb{f.disposal, false, f.delay_cs, f.transparent};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    // The extension applies to the image that follows it, so it has to precede the image
    // descriptor.
    EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    EGifPutImageDesc(file, static_cast<int>(f.x), static_cast<int>(f.y), static_cast<int>(f.width),
                     static_cast<int>(f.height), false, nullptr);
    std::vector<GifPixelType> line(f.width);
    for (std::uint32_t y = 0; y < f.height; ++y) {
      // EGifPutLine takes a mutable buffer, so each row of the const frame is copied first.
      std::memcpy(line.data(), f.indices.data() + std::size_t{y} * f.width, f.width);
      EGifPutLine(file, line.data(), static_cast<int>(f.width));
    }
  }
  // Closing writes the trailer, so the string is complete only after this call. The colour map is
  // freed separately because the library keeps its own copy.
  EGifCloseFile(file, &error);
  GifFreeMapObject(map);
  return out;
}

std::string bmp(const Rgba& picture, int bits) {
  const std::size_t bytes_per = static_cast<std::size_t>(bits / 8);
  // Rows are padded to a multiple of four bytes: 3 pixels at 24 bits take 9 bytes and are stored
  // as 12.
  const std::size_t stride = (picture.width * bytes_per + 3) / 4 * 4;
  std::string pixels;
  // A positive height in the header means the bottom row comes first. Testing before decrementing
  // lets the unsigned counter stop after row 0.
  for (std::uint32_t r = picture.height; r-- > 0;) {
    std::string row;
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      const Pixel p = at(picture, x, r);
      // BMP stores blue, green, red, so the channels are written in reverse.
      row += static_cast<char>(p[2]);
      row += static_cast<char>(p[1]);
      row += static_cast<char>(p[0]);
      if (bits == 32) row += static_cast<char>(p[3]);
    }
    row.resize(stride, '\0');
    pixels += row;
  }
  std::string out = "BM";
  le32(out, static_cast<std::uint32_t>(14 + 40 + pixels.size()));
  le32(out, 0);
  le32(out, 14 + 40);
  le32(out, 40);
  le32(out, picture.width);
  le32(out, picture.height);
  le16(out, 1);
  le16(out, static_cast<std::uint16_t>(bits));
  // Six zero fields end the 40-byte info header, beginning with the compression field, where 0
  // means uncompressed.
  for (int i = 0; i < 6; ++i) le32(out, 0);
  return out + pixels;
}

std::string jpeg(const Rgba& picture, bool grey) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = picture.width;
  info.image_height = picture.height;
  info.input_components = grey ? 1 : 4;
  info.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_RGBA;
  // The defaults depend on the input colour space, so that must be set first, and the quality must
  // come after because this call would reset it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(std::size_t{picture.width} * 4);
  // The library advances next_scanline with each row written, which is what ends the loop.
  while (info.next_scanline < picture.height) {
    const std::uint8_t* src = picture.pixels.data() + std::size_t{info.next_scanline} * picture.width * 4;
    if (grey) {
      // Grey output takes the red channel as the luminance without weighing the others, so it
      // suits pictures whose channels are equal.
      for (std::uint32_t x = 0; x < picture.width; ++x) row[x] = src[4 * x];
    } else {
      std::memcpy(row.data(), src, row.size());
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  // The memory destination allocates this buffer with malloc and leaves it to the caller;
  // destroying the compressor does not release it.
  free(buffer);
  return out;
}

std::string webp(const Rgba& picture) {
  std::uint8_t* out = nullptr;
  // Although lossless, this call may change the colour hidden under fully transparent pixels;
  // visible pixels come back exactly.
  const std::size_t size = WebPEncodeLosslessRGBA(picture.pixels.data(), static_cast<int>(picture.width),
                                                  static_cast<int>(picture.height),
                                                  static_cast<int>(picture.width * 4), &out);
  std::string bytes(reinterpret_cast<const char*>(out), size);
  WebPFree(out);
  return bytes;
}

std::string animated_webp(const std::vector<std::pair<Rgba, int>>& frames) {
  WebPAnimEncoderOptions options;
  WebPAnimEncoderOptionsInit(&options);
  // Mixed mode off keeps the frames lossless as configured below, and a kmax of 1 makes every
  // frame a key frame.
  options.allow_mixed = 0;
  options.kmin = 0;
  options.kmax = 1;
  // The first frame sets the canvas size, so the list must not be empty.
  const Rgba& first = frames.front().first;
  WebPAnimEncoder* encoder =
      WebPAnimEncoderNew(static_cast<int>(first.width), static_cast<int>(first.height), &options);
  WebPConfig config;
  WebPConfigInit(&config);
  config.lossless = 1;
  int timestamp = 0;
  for (const auto& [picture, delay] : frames) {
    WebPPicture frame;
    WebPPictureInit(&frame);
    frame.use_argb = 1;
    frame.width = static_cast<int>(picture.width);
    frame.height = static_cast<int>(picture.height);
    WebPPictureImportRGBA(&frame, picture.pixels.data(), static_cast<int>(picture.width * 4));
    WebPAnimEncoderAdd(encoder, &frame, timestamp, &config);
    WebPPictureFree(&frame);
    timestamp += delay;
  }
  // The encoder is given start times, not durations, so a closing null frame is needed to fix how
  // long the last picture lasts. Delays of 100 and 50 give starts at 0 and 100 and an end at 150.
  WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr);
  WebPData data;
  WebPDataInit(&data);
  WebPAnimEncoderAssemble(encoder, &data);
  std::string out(reinterpret_cast<const char*>(data.bytes), data.size);
  WebPDataClear(&data);
  WebPAnimEncoderDelete(encoder);
  return out;
}

std::string tiff(const Rgba& picture) {
  const std::uint32_t data_size = static_cast<std::uint32_t>(picture.pixels.size());
  struct Entry {
    std::uint16_t tag, type;
    std::uint32_t count, value;
  };
  // The header takes 8 bytes, the entry count 2, the 11 entries 12 each and the next-directory
  // offset 4, which puts the bit depths at 146 and the pixels 8 bytes later at 154. Adding an
  // entry means changing the 11 here and in the count written below.
  const std::uint32_t bits_at = 8 + 2 + 11 * 12 + 4;
  const std::uint32_t data_at = bits_at + 8;
  // TIFF wants the entries in ascending tag order. All rows form a single strip, so the rows per
  // strip equal the height.
  const Entry entries[] = {
      {256, 4, 1, picture.width}, {257, 4, 1, picture.height}, {258, 3, 4, bits_at}, {259, 3, 1, 1},
      {262, 3, 1, 2},             {273, 4, 1, data_at},        {277, 3, 1, 4},       {278, 4, 1, picture.height},
      {279, 4, 1, data_size},     {284, 3, 1, 1},              {338, 3, 1, 2},
  };
  std::string out = "II";
  le16(out, 42);
  le32(out, 8);
  le16(out, 11);
  for (const Entry& e : entries) {
    le16(out, e.tag);
    le16(out, e.type);
    le32(out, e.count);
    // A single 16-bit value sits in the first half of the four-byte field. The four bit depths
    // need 8 bytes and do not fit, so their entry holds an offset instead.
    if (e.type == 3 && e.count == 1) {
      le16(out, static_cast<std::uint16_t>(e.value));
      le16(out, 0);
    } else {
      le32(out, e.value);
    }
  }
  le32(out, 0);
  for (int i = 0; i < 4; ++i) le16(out, 8);
  out.append(reinterpret_cast<const char*>(picture.pixels.data()), picture.pixels.size());
  return out;
}

std::string ico(const std::vector<Rgba>& images, std::uint16_t type) {
  std::string out;
  le16(out, 0);
  le16(out, type);
  le16(out, static_cast<std::uint16_t>(images.size()));
  std::vector<std::string> data;
  for (const Rgba& image : images) data.push_back(png(image));
  // Image data starts after the 6-byte header and one 16-byte directory entry per image: 38 for
  // two images. Each entry then moves the offset on by its own PNG's size, so the data must be
  // appended in the same order.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    // The dimension fields are one byte wide, and 0 stands for 256; larger sizes are also written
    // as 0.
    out += static_cast<char>(images[i].width >= 256 ? 0 : images[i].width);
    out += static_cast<char>(images[i].height >= 256 ? 0 : images[i].height);
    out += std::string(2, '\0');
    le16(out, 1);
    le16(out, 32);
    le32(out, static_cast<std::uint32_t>(data[i].size()));
    le32(out, offset);
    offset += static_cast<std::uint32_t>(data[i].size());
  }
  for (const std::string& d : data) out += d;
  return out;
}

}  // namespace test_support::pictures
