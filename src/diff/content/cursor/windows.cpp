#include "diff/content/cursor/windows.h"

#include <string>

#include "diff/picture/ico.h"

namespace diff::content::cursor {

common::Result<picture::Rgba> decode_icon(std::string_view bytes) {
  std::string copy(bytes);
  if (copy.size() >= 6 && copy.compare(0, 4, std::string("\x00\x00\x02\x00", 4)) == 0 && (copy[4] || copy[5]))
    copy[2] = 1;
  auto still = common::with_context(picture::ico::decode(copy), "decoding the cursor's picture");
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
  picture::PictureInfo summary = info("CUR", bytes.size(), *frames);
  return picture::Decoded{std::move(summary), std::move(*frames)};
}

picture::PictureInfo info(std::string format, std::uint64_t bytes, const picture::Frames& frames) {
  return picture::PictureInfo{std::move(format), frames.width(), frames.height(), "RGBA8", bytes,
                              frames.count(), frames.duration_ms()};
}

}  // namespace diff::content::cursor
