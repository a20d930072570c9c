/*
 * Decodes Windows cursor bytes into RGBA8 pictures with a summary. Still and animated input share
 * one icon decoder: the still route wraps its image as a single frame with delay 0, while the
 * animated route passes the decoder to `read_ani` as a callback and then lays the pictures out by
 * the steps that come back. Both routes finish through `info`, and a failure at any stage goes up
 * to the caller as an error.
 */
#include "diff/content/cursor/windows.h"

#include <string>

#include "diff/content/cursor/ani.h"
#include "diff/content/cursor/icon_directory.h"
#include "diff/picture/ico.h"

namespace diff::content::cursor {

common::Result<picture::Rgba> decode_icon(std::string_view bytes) {
  auto still = common::with_context(picture::ico::decode(icon_directory(bytes)), "decoding the cursor's picture");
  if (!still) return std::unexpected(std::move(still.error()));
  return std::move(still->picture);
}

common::Result<picture::Decoded> decode_cur(std::string_view bytes) {
  auto icon = decode_icon(bytes);
  if (!icon) return std::unexpected(std::move(icon.error()));
  std::vector<std::pair<picture::Rgba, std::uint32_t>> one;
  one.emplace_back(std::move(*icon), 0);
  auto frames = picture::Frames::from_frames(std::move(one));
  if (!frames) return std::unexpected(std::move(frames.error()));
  // Built before the frames are moved into the result, because it reads their canvas size, count
  // and duration.
  picture::PictureInfo summary = info("CUR", bytes.size(), *frames);
  return picture::Decoded{std::move(summary), std::move(*frames)};
}

common::Result<picture::Decoded> decode_ani(std::string_view bytes) {
  auto read = read_ani(bytes, [](std::string_view chunk) -> common::Result<Frame> {
    auto icon = decode_icon(chunk);
    if (!icon) return std::unexpected(std::move(icon.error()));
    // This 0 is dropped below, where just size and pixels are carried over; timing comes from
    // `read->steps`.
    return Frame{icon->width, icon->height, std::move(icon->pixels), 0};
  });
  if (!read) return std::unexpected(std::move(read.error()));
  std::vector<picture::Rgba> pictures;
  pictures.reserve(read->pictures.size());
  for (Frame& f : read->pictures) pictures.push_back(picture::Rgba{f.width, f.height, std::move(f.rgba)});
  // Steps become the frames, so a picture can appear more than once.
  auto frames = picture::Frames::from_steps(pictures, read->steps);
  if (!frames) return std::unexpected(std::move(frames.error()));
  picture::PictureInfo summary = info("ANI", bytes.size(), *frames);
  return picture::Decoded{std::move(summary), std::move(*frames)};
}

picture::PictureInfo info(std::string format, std::uint64_t bytes, const picture::Frames& frames) {
  return picture::PictureInfo{std::move(format), frames.width(), frames.height(), "RGBA8", bytes,
                              frames.count(), frames.duration_ms()};
}

}  // namespace diff::content::cursor
