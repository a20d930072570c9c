/*
 * Splits a RIFF animated cursor into chunks, decodes its icons through the caller's decoder and
 * works out which picture each step shows and for how long. The chunk walk runs twice, over the
 * file and then inside the frame list, and hands out views into the caller's bytes rather than
 * copies. Two running totals limit the picture bytes, one for the decoded sizes and one for the
 * sizes after scaling. Steps are built last, because their indexes are checked against the number
 * of decoded pictures.
 */
#include "diff/content/cursor/ani.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <optional>

#include "diff/content/file_bytes.h"

namespace diff::content::cursor {

namespace {

// This holds even when a sequence table is long enough to permit more steps.
constexpr std::size_t kMaxSteps = 10000;
constexpr double kJiffyMs = 16.666666666666668;

// Both views borrow from the bytes that were walked, so those must outlive the chunk.
struct Chunk {
  std::string_view id;
  std::string_view data;
};

// RIFF chunks from `from`; a size past the end is cut to what is there.
std::vector<Chunk> chunks(std::string_view bytes, std::size_t from) {
  const FileBytes file(bytes);
  std::vector<Chunk> out;
  // Testing pos first keeps the subtraction from wrapping. A tail of fewer than 8 bytes cannot
  // hold an id and a size, and ends the walk.
  for (std::uint64_t pos = from; pos <= file.size() && file.size() - pos >= 8;) {
    const std::uint64_t remaining = file.size() - pos;
    const std::uint64_t size = *file.le32(pos + 4);
    out.push_back({file.slice(pos, 4), file.slice(pos + 8, std::min(size, remaining - 8))});
    // An odd size is followed by one padding byte, so size 3 advances 8 + 3 + 1 = 12. The cap
    // lands an oversized chunk exactly on the end.
    pos += std::min(8 + size + (size & 1), remaining);
  }
  return out;
}

std::optional<std::uint32_t> entry(std::optional<std::string_view> table, std::size_t i) {
  if (!table) return std::nullopt;
  return FileBytes(*table).le32(4 * std::uint64_t{i});
}

// Rounds to whole milliseconds: 1 gives 17, 2 gives 33, 3 gives 50. The limit is tested before the
// cast because converting a double that does not fit is undefined.
std::uint32_t delay_of(std::uint32_t jiffies) {
  const double ms = std::round(jiffies * kJiffyMs);
  if (ms >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
    return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(ms);
}

// Adds to the caller's running total, four bytes a pixel. A total exactly at the limit still
// passes.
common::Result<void> count_pictures(std::uint64_t& total, std::uint64_t width,
                                    std::uint64_t height) {
  total += width * height * 4;
  if (total > kPictureBytes)
    return common::fail(fmt::format("a cursor of more than {} bytes of pictures", kPictureBytes));
  return {};
}

}  // namespace

Frame resized(const Frame& frame, std::uint32_t width, std::uint32_t height) {
  Frame out{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4),
            frame.delay_ms};
  // There is no pixel to sample, so the result stays all zero, which is transparent.
  if (frame.width == 0 || frame.height == 0) return out;
  for (std::uint64_t y = 0; y < height; ++y) {
    // Samples at the centre of each target row, in integers. Going from 2 rows to 1 gives 1 * 2 /
    // 2 = 1, the lower row; going from 2 to 4 gives 0, 0, 1, 1.
    const std::uint64_t sy = (2 * y + 1) * frame.height / (2 * std::uint64_t{height});
    for (std::uint64_t x = 0; x < width; ++x) {
      const std::uint64_t sx = (2 * x + 1) * frame.width / (2 * std::uint64_t{width});
      const std::size_t from = static_cast<std::size_t>((sy * frame.width + sx) * 4);
      const std::size_t to = static_cast<std::size_t>((y * width + x) * 4);
      std::copy_n(frame.rgba.begin() + from, 4, out.rgba.begin() + to);
    }
  }
  return out;
}

common::Result<AniSteps> read_ani(std::string_view bytes, const IconDecoder& decode_icon) {
  std::optional<std::string_view> header, sequence, rates;
  std::vector<std::string_view> icons;
  // The first 12 bytes are the RIFF id, its size and the form type.
  for (const Chunk& chunk : chunks(bytes, 12)) {
    if (chunk.id == "anih") header = chunk.data;
    if (chunk.id == "seq ") sequence = chunk.data;
    if (chunk.id == "rate") rates = chunk.data;
    if (chunk.id == "LIST" && chunk.data.starts_with("fram")) {
      for (const Chunk& sub : chunks(chunk.data, 4)) {
        if (sub.id == "icon") icons.push_back(sub.data);
      }
    }
  }
  if (!header) return common::fail("an animated cursor without its header");
  const FileBytes head(*header);
  if (head.size() < 12) return common::fail("a short animated cursor header");
  // This check also guarantees that the reads at offsets 8 and 28 below find their bytes.
  if (head.size() < 36 || (*head.le32(32) & 1) == 0)
    return common::fail("an animated cursor of raw bitmaps, not icons");
  if (icons.empty()) return common::fail("an animated cursor with no frame");

  AniSteps out;
  std::uint64_t decoded_bytes = 0;
  for (std::string_view icon : icons) {
    auto picture = decode_icon(icon);
    if (!picture) return std::unexpected(std::move(picture.error()));
    if (auto fits = count_pictures(decoded_bytes, picture->width, picture->height); !fits)
      return std::unexpected(std::move(fits.error()));
    out.pictures.push_back(std::move(*picture));
  }
  const std::uint32_t width = out.pictures.front().width;
  const std::uint32_t height = out.pictures.front().height;
  std::uint64_t canvas_bytes = 0;
  for (Frame& picture : out.pictures) {
    // Counted again at the common size, before any scaling allocates: a tiny icon after a huge
    // first one costs little to decode but a full canvas here.
    if (auto fits = count_pictures(canvas_bytes, width, height); !fits)
      return std::unexpected(std::move(fits.error()));
    if (picture.width != width || picture.height != height)
      picture = resized(picture, width, height);
  }

  const std::size_t count = out.pictures.size();
  const std::uint32_t declared = *head.le32(8);
  const std::uint64_t steps = declared != 0 ? declared : count;
  // With 3 pictures and a sequence of 2 entries, 3 steps are allowed; with 1 picture and the same
  // sequence, only 2 are.
  const std::uint64_t allowed =
      sequence ? std::max<std::uint64_t>(sequence->size() / 4, count) : count;
  if (steps > kMaxSteps || steps > allowed)
    return common::fail(fmt::format("an animated cursor of {} steps", steps));
  const std::uint32_t default_rate = *head.le32(28);
  for (std::size_t i = 0; i < steps; ++i) {
    // A step without a sequence entry shows the picture of its own number.
    const std::uint32_t index = entry(sequence, i).value_or(static_cast<std::uint32_t>(i));
    if (index >= count)
      return common::fail(fmt::format("step {} shows frame {}, which is not there", i, index));
    out.steps.emplace_back(index, delay_of(entry(rates, i).value_or(default_rate)));
  }
  return out;
}

}  // namespace diff::content::cursor
