// A cursor image as its reader decodes it, before it becomes a picture.
#pragma once

#include <cstdint>
#include <vector>

namespace diff::content::cursor {

// Straight RGBA, 8 bits a channel, rows top to bottom: width * height * 4
// bytes.
struct Frame {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
  std::uint32_t delay_ms = 0;
  friend bool operator==(const Frame&, const Frame&) = default;
};

// No cursor may decode to more picture bytes than this in all.
inline constexpr std::uint64_t kPictureBytes = std::uint64_t{1} << 28;

}  // namespace diff::content::cursor
