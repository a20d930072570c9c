/*
 * Reads an X cursor file into one picture per nominal size. A single pass over the table of
 * contents checks each image's bounds, converts its pixels and files it under its size; afterwards
 * each group is hashed and joined into one picture. Members and pictures are appended together, so
 * one index serves both.
 */
#include "diff/content/cursor/xcursor.h"

#include <fmt/format.h>

#include <map>

#include "code/hash.h"
#include "common/panic.h"
#include "diff/content/cursor/frame.h"
#include "diff/content/cursor/picture_member.h"
#include "diff/content/file_bytes.h"

namespace diff::content::cursor {

namespace {

constexpr std::uint32_t kImageChunk = 0xFFFD0002;
// Exclusive: a side of 32767 passes, 32768 fails.
constexpr std::uint32_t kMaxSide = 32768;
constexpr std::uint64_t kImageHeader = 36;

// Premultiplied ARGB words (stored blue, green, red, alpha) to straight RGBA.
std::vector<std::uint8_t> straight_rgba(std::string_view pixels) {
  std::vector<std::uint8_t> out(pixels.size());
  for (std::size_t i = 0; i + 4 <= pixels.size(); i += 4) {
    const unsigned a = static_cast<std::uint8_t>(pixels[i + 3]);
    // The output starts zeroed, so a fully transparent pixel stays 0,0,0,0 and the division below
    // never sees a zero alpha.
    if (a == 0) continue;
    const auto straight = [a](char c) {
      // Adding a / 2 rounds to nearest: colour 64 at alpha 128 gives (16320 + 64) / 128 = 128. A
      // colour above its alpha would pass 255, hence the clamp.
      const unsigned v = (static_cast<std::uint8_t>(c) * 255u + a / 2) / a;
      return static_cast<std::uint8_t>(std::min(255u, v));
    };
    out[i] = straight(pixels[i + 2]);
    out[i + 1] = straight(pixels[i + 1]);
    out[i + 2] = straight(pixels[i]);
    out[i + 3] = static_cast<std::uint8_t>(a);
  }
  return out;
}

// Covers pixels and delays in frame order, but not the nominal size, so equal images at two sizes
// hash the same.
std::uint64_t group_hash(const std::vector<Frame>& frames) {
  code::hash::MetroHash64 hasher;
  for (const Frame& frame : frames) {
    hasher.update(frame.rgba.data(), frame.rgba.size());
    const std::uint32_t d = frame.delay_ms;
    // Fixed byte order keeps the hash independent of the machine's.
    const unsigned char delay[4] = {
        static_cast<unsigned char>(d), static_cast<unsigned char>(d >> 8),
        static_cast<unsigned char>(d >> 16), static_cast<unsigned char>(d >> 24)};
    hasher.update(delay, 4);
  }
  return hasher.finish();
}

}  // namespace

common::Result<std::unique_ptr<Xcursor>> Xcursor::read(std::string_view bytes) {
  const FileBytes file(bytes);
  const std::uint64_t n = file.size();
  if (n < 16) return common::fail("a short X cursor header");
  // Limits the loop by what the file could hold. An inflated count still fails: 16 bytes claiming
  // 5 entries give one pass, whose entry is past the end.
  const std::uint64_t entries = std::min<std::uint64_t>(*file.le32(12), n / 12);
  // The ordered map yields members in ascending size; within a size, frames keep the table's
  // order.
  std::map<std::uint32_t, std::vector<Frame>> groups;
  std::uint64_t total = 0;
  for (std::uint64_t i = 0; i < entries; ++i) {
    const std::uint64_t entry = 16 + 12 * i;
    if (!file.has(entry, 12)) return common::fail("a short X cursor table of contents");
    if (*file.le32(entry) != kImageChunk) continue;
    const std::uint64_t p = *file.le32(entry + 8);
    if (p > n) return common::fail("an X cursor image past the end");
    if (!file.has(p, kImageHeader)) return common::fail("a short X cursor image");
    const std::uint32_t w = *file.le32(p + 16);
    const std::uint32_t h = *file.le32(p + 20);
    if (w >= kMaxSide || h >= kMaxSide)
      return common::fail(fmt::format("an X cursor image of {}x{}", w, h));
    const std::uint64_t size = std::uint64_t{w} * h * 4;
    // Counted before the pixels are looked for or copied, so an oversized claim stops here without
    // allocating.
    total += size;
    if (total > kPictureBytes)
      return common::fail(fmt::format("a cursor of more than {} bytes of pictures", kPictureBytes));
    // Pixels start after the length the chunk itself states, which may exceed 36.
    const std::uint64_t header = *file.le32(p);
    if (!file.has(p, header + size)) return common::fail("an X cursor image's pixels past the end");
    groups[*file.le32(p + 8)].push_back(
        {w, h, straight_rgba(file.slice(p + header, size)), *file.le32(p + 32)});
  }
  if (groups.empty()) return common::fail("an X cursor with no image");
  auto out = std::unique_ptr<Xcursor>(new Xcursor());
  for (auto& [nominal, frames] : groups) {
    // Must come before the frames are moved away on the next line.
    const std::uint64_t hash = group_hash(frames);
    auto picture = cursor_picture(std::move(frames), "XCURSOR", n);
    if (!picture) return std::unexpected(std::move(picture.error()));
    out->members_.push_back({fmt::format("{}px", nominal), hash});
    out->pictures_.push_back(std::move(*picture));
  }
  out->info_ = {"XCURSOR", n, out->members_.size()};
  return out;
}

const picture::Decoded& Xcursor::picture(std::size_t index) const {
  common::check(index < pictures_.size(), "a member index inside the cursor");
  return pictures_[index];
}

// Animation frames share their packed pixels with the stored picture.
common::Result<container::MemberContent> Xcursor::open(std::size_t index) const {
  return container::PictureContent{picture(index)};
}

}  // namespace diff::content::cursor
