/*
 * Reads WebP pictures and animations held in memory into RGBA. open gives the size and flags by
 * which decode checks the canvas and chooses its path: a still goes straight to WebPDecodeRGBA,
 * while an animation runs through frames and yields its first frame. frames hands a FrameLoop the
 * full canvas at each step, with the delay in milliseconds.
 */
#include "diff/picture/webp.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>

#include "diff/picture/limits.h"

namespace diff::picture::webp {

common::Result<Features> open(std::string_view bytes) {
  WebPBitstreamFeatures f;
  if (WebPGetFeatures(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &f) != VP8_STATUS_OK)
    return common::fail("a broken WebP header");
  Features out{static_cast<std::uint32_t>(f.width), static_cast<std::uint32_t>(f.height), f.has_alpha != 0,
               f.has_animation != 0};
  // For an animation the size is the canvas that the container states, read through the demuxer.
  if (out.animated) {
    WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    WebPDemuxer* demux = WebPDemux(&data);
    if (!demux) return common::fail("a broken WebP container");
    out.width = WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH);
    out.height = WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT);
    WebPDemuxDelete(demux);
  }
  return out;
}

common::Result<Still> decode(std::string_view bytes) {
  auto features = open(bytes);
  if (!features) return std::unexpected(std::move(features.error()));
  if (auto fits = check_canvas(features->width, features->height); !fits) return std::unexpected(fits.error());
  const ColorType color = features->alpha ? ColorType::Rgba8 : ColorType::Rgb8;
  if (features->animated) {
    // An animation of one frame: that frame.
    FrameLoop loop;
    if (auto done = frames(bytes, loop); !done) return std::unexpected(std::move(done.error()));
    if (loop.count() == 0) return common::fail("a WebP animation with no frame");
    Frames one = std::move(loop).finish();
    return Still{*one.pixels(0), color};
  }
  int w = 0, h = 0;
  std::uint8_t* decoded = WebPDecodeRGBA(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &w, &h);
  if (!decoded) return common::fail("a broken WebP image");
  Rgba picture{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), {}};
  // The buffer belongs to libwebp and has to go back through WebPFree, so the pixels are copied
  // out first.
  picture.pixels.assign(decoded, decoded + std::size_t{picture.width} * picture.height * 4);
  WebPFree(decoded);
  return Still{std::move(picture), color};
}

common::Result<void> frames(std::string_view bytes, FrameLoop& loop) {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return std::unexpected(frame_error("starting the WebP decoder"));
  // Straight alpha, the form Rgba holds; libwebp's premultiplied modes would not match it.
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  if (!decoder) return std::unexpected(frame_error("a broken WebP animation"));
  WebPAnimInfo info;
  common::Result<void> out;
  if (!WebPAnimDecoderGetInfo(decoder, &info)) out = std::unexpected(frame_error("a broken WebP animation"));
  Rgba frame = blank(info.canvas_width, info.canvas_height);
  int previous = 0;
  while (out && WebPAnimDecoderHasMoreFrames(decoder)) {
    std::uint8_t* pixels = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder, &pixels, &timestamp)) {
      out = std::unexpected(frame_error("a broken WebP frame"));
      break;
    }
    // The decoder owns these pixels and reuses them for the next frame. They hold the whole
    // composited canvas, so one copy fills the frame.
    std::memcpy(frame.pixels.data(), pixels, frame.pixels.size());
    // A timestamp marks the end of its frame, counted from the start: 100 then 250 gives delays of
    // 100 and 150. A step backwards counts as 0, since a negative value would turn huge in the
    // unsigned cast.
    const int delay = std::max(0, timestamp - previous);
    previous = timestamp;
    out = loop.add(frame, static_cast<std::uint32_t>(delay), 1);
  }
  // A failed step or a refused frame only ends the loop, so the decoder is released here in those
  // cases too.
  WebPAnimDecoderDelete(decoder);
  return out;
}

}  // namespace diff::picture::webp
