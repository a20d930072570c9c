/*
 * Turns the bytes of one or two pictures into decoded frames, choosing the decoder from the
 * content. decode_pair is the two-sided route: it settles one scale for both sides, obtains an
 * admission for their declared sizes, then decodes `before` on a worker thread and `after` on the
 * calling one. Each side passes through decode_at, which tries SVG, then the two cursor formats,
 * then the raster formats. PNG, GIF and WebP have their canvas size checked before frames are
 * decoded, and files with fewer than two frames end up as stills.
 */
#include "diff/picture/decode.h"

#include "common/thread.h"
#include "diff/content/contained.h"
#include "diff/content/cursor/windows.h"
#include "diff/content/format.h"
#include "diff/content/svg.h"
#include "diff/picture/bmp.h"
#include "diff/picture/frame_loop.h"
#include "diff/picture/gif.h"
#include "diff/picture/ico.h"
#include "diff/picture/jpeg.h"
#include "diff/picture/limits.h"
#include "diff/picture/png.h"
#include "diff/picture/tiff.h"
#include "diff/picture/webp.h"

namespace diff::picture {

namespace {

using content::RasterKind;

// 8 << 20 is 8388608 bytes. It is given to the worker thread only; the other side runs on the
// caller's stack.
constexpr std::size_t kDecodeStack = std::size_t{8} << 20;

template <class T>
common::Result<T> within(common::Result<T> result, const char* context) {
  return common::with_context(std::move(result), context);
}

common::Result<Still> decode_still(std::string_view bytes, RasterKind kind) {
  // Starting from a failure means a kind without a case below returns this error, with the same
  // context added as a decoder's own error.
  common::Result<Still> out = common::fail("no decoder for this kind of picture");
  switch (kind) {
    case RasterKind::Png: out = png::decode(bytes); break;
    case RasterKind::Jpeg: out = jpeg::decode(bytes); break;
    case RasterKind::Gif: out = gif::decode(bytes); break;
    case RasterKind::WebP: out = webp::decode(bytes); break;
    case RasterKind::Tiff: out = tiff::decode(bytes); break;
    case RasterKind::Bmp: out = bmp::decode(bytes); break;
    case RasterKind::Ico: out = ico::decode(bytes); break;
    default: break;
  }
  return within(std::move(out), "decoding the picture");
}

common::Result<Decoded> still_path(std::string_view bytes, RasterKind kind) {
  auto still = decode_still(bytes, kind);
  if (!still) return std::unexpected(std::move(still.error()));
  // Built before the return, because the picture is moved away there and its width and height are
  // needed here.
  PictureInfo info{content::Format::picture(kind).name(), still->picture.width, still->picture.height,
                   std::string(color_name(still->color)), bytes.size(), 1, 0};
  return Decoded{std::move(info), Frames::still(std::move(still->picture))};
}

// Two or more frames make an animation; fewer go the still way.
common::Result<Decoded> animation(std::string_view bytes, RasterKind kind, ColorType color,
                                  const std::function<common::Result<void>(FrameLoop&)>& run) {
  FrameLoop loop;
  if (auto done = run(loop); !done) return std::unexpected(std::move(done.error()));
  // Discards the loop and decodes the bytes again from the start; the colour name then comes from
  // the still decoder, not from `color`.
  if (loop.count() < 2) return still_path(bytes, kind);
  Frames frames = std::move(loop).finish();
  PictureInfo info{content::Format::picture(kind).name(), frames.width(), frames.height(),
                   std::string(color_name(color)), bytes.size(), frames.count(), frames.duration_ms()};
  return Decoded{std::move(info), std::move(frames)};
}

common::Result<Decoded> raster(std::string_view bytes) {
  const std::optional<content::Format> format = content::sniff(bytes);
  if (!format || !format->is_picture_kind())
    return common::fail(common::Error("no picture format matches these bytes").context("reading the picture"));
  const RasterKind kind = format->raster();
  switch (kind) {
    case RasterKind::Png: {
      auto header = within(png::read_header(bytes), "reading the PNG");
      if (!header) return std::unexpected(std::move(header.error()));
      // Checked from the header alone, so a canvas over the limit is refused before any pixels are
      // decoded.
      if (auto fits = check_canvas(header->width, header->height); !fits) return std::unexpected(fits.error());
      if (!header->animated) return still_path(bytes, kind);
      return animation(bytes, kind, header->color, [&](FrameLoop& loop) { return png::frames(bytes, loop); });
    }
    case RasterKind::Gif: {
      auto screen = within(gif::open(bytes), "reading the GIF");
      if (!screen) return std::unexpected(std::move(screen.error()));
      if (auto fits = check_canvas(screen->width, screen->height); !fits) return std::unexpected(fits.error());
      // No animated flag is consulted for a GIF, so even a single-frame one runs through the loop
      // first and then falls back to still_path.
      return animation(bytes, kind, ColorType::Rgba8, [&](FrameLoop& loop) { return gif::frames(bytes, loop); });
    }
    case RasterKind::WebP: {
      auto features = within(webp::open(bytes), "reading the WebP");
      if (!features) return std::unexpected(std::move(features.error()));
      if (auto fits = check_canvas(features->width, features->height); !fits) return std::unexpected(fits.error());
      if (!features->animated) return still_path(bytes, kind);
      return animation(bytes, kind, features->alpha ? ColorType::Rgba8 : ColorType::Rgb8,
                       [&](FrameLoop& loop) { return webp::frames(bytes, loop); });
    }
    default:
      return still_path(bytes, kind);
  }
}

common::Result<std::optional<Decoded>> decode_side(std::string_view bytes, float scale) {
  return content::contained("decoding a picture", [&]() -> common::Result<std::optional<Decoded>> {
    // Empty bytes mean an absent side: a success holding no value, distinct from a decoding error.
    if (bytes.empty()) return std::optional<Decoded>{};
    auto decoded = decode_at(bytes, scale);
    if (!decoded) return std::unexpected(std::move(decoded.error()));
    return std::optional<Decoded>(std::move(*decoded));
  });
}

// A self-contained SVG's parse, or nothing when the bytes are not one.
std::shared_ptr<const content::svg::Parsed> self_contained_svg(std::string_view bytes) {
  if (!content::svg::mentions_svg(bytes)) return nullptr;
  auto parsed = content::svg::parsed(bytes);
  // A failed parse is not reported. decode_at carries on to the other formats and raster_scale
  // settles on 1.
  if (!parsed || !(*parsed)->self_contained) return nullptr;
  return *parsed;
}

}  // namespace

common::Result<Decoded> decode_at(std::string_view bytes, float scale) {
  if (auto svg = self_contained_svg(bytes)) {
    const content::svg::Tree& tree = *svg->tree;
    const float longest = std::max({tree.width(), tree.height(), 1.0f});
    // The scale is at least 1 unless that would take the longest side past 1024. A 32-wide tree at
    // scale 8 stays at 8, since its cap is 32; a 2048-wide one is shrunk by 0.5. Flooring
    // `longest` at 1 keeps the division away from zero.
    const float s = std::min(std::max(scale, 1.0f), 1024.0f / longest);
    auto raster = content::svg::rasterize(tree, s);
    if (!raster) return std::unexpected(std::move(raster.error()));
    PictureInfo info{"SVG", raster->width, raster->height, "RGBA8", bytes.size(), 1, 0};
    return Decoded{std::move(info), Frames::still(std::move(*raster))};
  }
  using namespace std::string_view_literals;
  // The sv suffix keeps the zero bytes, which a plain C string would end at. Bytes 4 and 5 hold
  // the image count, so an empty directory is not taken for a cursor.
  if (bytes.size() >= 6 && bytes.starts_with("\x00\x00\x02\x00"sv) && (bytes[4] || bytes[5]))
    return content::cursor::decode_cur(bytes);
  // WebP files also begin with RIFF, so the form type at offset 8 decides. The size test comes
  // first because substr throws when the offset lies past the end.
  if (bytes.size() >= 12 && bytes.starts_with("RIFF"sv) && bytes.substr(8, 4) == "ACON"sv)
    return content::cursor::decode_ani(bytes);
  return raster(bytes);
}

// One factor for both sides keeps their relative sizes. The longest side of either is brought up
// to 256: 24 x 24 and 32 x 32 give 256 / 32 = 8. Larger drawings are not reduced here, and a
// present side that is not a self-contained SVG makes the factor 1.
float raster_scale(std::string_view before, std::string_view after) {
  float longest = 0;
  for (std::string_view side : {before, after}) {
    if (side.empty()) continue;
    const auto svg = self_contained_svg(side);
    if (!svg) return 1.0f;
    // std::max keeps the left operand when the right one is NaN.
    longest = std::max(longest, svg->tree->width());
    longest = std::max(longest, svg->tree->height());
  }
  return longest == 0 ? 1.0f : std::max(256.0f / longest, 1.0f);
}

common::Result<DecodedPair> decode_pair(std::string_view before, std::string_view after) {
  const float scale = raster_scale(before, after);
  // Obtained before either decode starts and moved into the result at the end, so it lasts as long
  // as the pair; on an error it is released on return.
  Admission held = Allowance::pictures().admit(declared_bytes(before, scale) + declared_bytes(after, scale));
  common::Result<std::optional<Decoded>> b = common::fail("decoding a picture panicked: a panic");
  // The lambda holds references to `before` and `scale`, so the worker has to be joined before
  // they go out of scope. Decoding `after` between spawn and join lets the two run side by side.
  auto worker = common::spawn({"", kDecodeStack}, [&] { return decode_side(before, scale); });
  if (!worker) common::panic("starting a picture decoder thread");
  auto a = decode_side(after, scale);
  try {
    b = worker->join();
  } catch (...) {
    b = common::fail(fmt::format("decoding a picture panicked: {}",
                                 content::detail::failure_text(std::current_exception())));
  }
  // Looked at first, so when both sides fail the caller sees the error of `before`.
  if (!b) return std::unexpected(std::move(b.error()));
  if (!a) return std::unexpected(std::move(a.error()));
  return DecodedPair{std::move(*b), std::move(*a), std::move(held)};
}

}  // namespace diff::picture
