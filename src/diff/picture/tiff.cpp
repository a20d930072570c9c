/*
 * Decodes the first image of a TIFF held in memory into straight-alpha RGBA. libtiff reads through
 * the callbacks here, which share one Source on decode's stack: the bytes, the read position and
 * the first error message. decode opens the file, checks the canvas size, lets libtiff convert the
 * image to a packed raster, closes it, and then unpacks the raster while undoing the premultiplied
 * alpha. A message in the Source counts as failure even when libtiff reports success.
 */
#include "diff/picture/tiff.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "diff/picture/limits.h"

namespace diff::picture::tiff {

namespace {

struct Source {
  std::string_view bytes;
  toff_t at = 0;
  std::string error;
};

tmsize_t read_proc(thandle_t h, void* out, tmsize_t n) {
  auto* s = static_cast<Source*>(h);
  if (n < 0 || s->at >= s->bytes.size()) return 0;
  const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(n), s->bytes.size() - s->at);
  std::memcpy(out, s->bytes.data() + s->at, take);
  s->at += take;
  return static_cast<tmsize_t>(take);
}
tmsize_t write_proc(thandle_t, void*, tmsize_t) { return -1; }
toff_t seek_proc(thandle_t h, toff_t offset, int whence) {
  auto* s = static_cast<Source*>(h);
  toff_t base = whence == SEEK_CUR ? s->at : whence == SEEK_END ? s->bytes.size() : 0;
  // The position may land past the end; read_proc then gives 0 bytes.
  s->at = base + offset;
  return s->at;
}
int close_proc(thandle_t) { return 0; }
toff_t size_proc(thandle_t h) { return static_cast<Source*>(h)->bytes.size(); }

int on_error(TIFF*, void* user, const char*, const char* format, va_list args) {
  auto* s = static_cast<Source*>(user);
  // The first message is kept and later ones are dropped. Returning 1 tells libtiff that the error
  // is dealt with.
  if (s->error.empty()) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    s->error = text;
  }
  return 1;
}
int on_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

ColorType color_of(TIFF* tif) {
  // TIFFGetField leaves its variable alone when the tag is absent, so the starting value of
  // photometric serves as its default.
  std::uint16_t samples = 1, bits = 8, format = SAMPLEFORMAT_UINT, photometric = PHOTOMETRIC_MINISBLACK;
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  if (photometric == PHOTOMETRIC_PALETTE) return ColorType::Rgb8;
  // Separated means inks: four samples are CMYK and become RGB, and a fifth is taken as alpha.
  if (photometric == PHOTOMETRIC_SEPARATED) return samples > 4 ? ColorType::Rgba8 : ColorType::Rgb8;
  return color_type(std::min<unsigned>(samples, 4), bits, format == SAMPLEFORMAT_IEEEFP);
}

}  // namespace

common::Result<Still> decode(std::string_view bytes) {
  // The process-wide handlers would print; the per-file ones below keep
  // what libtiff says.
  static std::once_flag quiet;
  std::call_once(quiet, [] {
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
  });
  Source source{bytes, 0, {}};
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kCanvasBytes));
  TIFFOpenOptionsSetErrorHandlerExtR(options, on_error, &source);
  TIFFOpenOptionsSetWarningHandlerExtR(options, on_warning, &source);
  // The m in the mode turns memory mapping off, so the two mapping callbacks can be null.
  TIFF* tif = TIFFClientOpenExt("picture", "rm", &source, read_proc, write_proc, seek_proc, close_proc, size_proc,
                                nullptr, nullptr, options);
  TIFFOpenOptionsFree(options);
  const auto failure = [&](const char* fallback) {
    return common::fail(source.error.empty() ? std::string(fallback) : source.error);
  };
  if (!tif) return failure("a broken TIFF");
  std::uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  if (auto fits = check_canvas(w, h); !fits) {
    TIFFClose(tif);
    return std::unexpected(fits.error());
  }
  Still out{Rgba{w, h, {}}, color_of(tif)};
  // The raster and the pixels are both alive in the loop below, so decoding needs twice the canvas
  // bytes.
  std::vector<std::uint32_t> raster(std::size_t{w} * h);
  const int ok = TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 1);
  TIFFClose(tif);
  if (!ok || !source.error.empty()) return failure("a broken TIFF image");
  out.picture.pixels.resize(raster.size() * 4);
  for (std::size_t i = 0; i < raster.size(); ++i) {
    const std::uint32_t p = raster[i];
    out.picture.pixels[4 * i] = static_cast<std::uint8_t>(TIFFGetR(p));
    out.picture.pixels[4 * i + 1] = static_cast<std::uint8_t>(TIFFGetG(p));
    out.picture.pixels[4 * i + 2] = static_cast<std::uint8_t>(TIFFGetB(p));
    out.picture.pixels[4 * i + 3] = static_cast<std::uint8_t>(TIFFGetA(p));
    // The RGBA interface premultiplies; everything here is straight alpha.
    const unsigned a = TIFFGetA(p);
    if (a == 0) {
      std::memset(&out.picture.pixels[4 * i], 0, 3);
    } else if (a < 255) {
      // Rounded division by alpha: 64 at alpha 128 is (16320 + 64) / 128 = 128. The cap matters
      // when a colour exceeds its alpha: 12 at alpha 10 would give 306.
      for (int c = 0; c < 3; ++c) {
        std::uint8_t& v = out.picture.pixels[4 * i + c];
        v = static_cast<std::uint8_t>(std::min(255u, (v * 255u + a / 2) / a));
      }
    }
  }
  return out;
}

}  // namespace diff::picture::tiff
