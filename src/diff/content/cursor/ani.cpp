#include "diff/content/cursor/ani.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "diff/content/cursor/windows.h"

namespace diff::content::cursor {

namespace {

constexpr std::uint64_t kPictureBytes = 268435456;
constexpr std::size_t kMaxSteps = 10000;

std::uint32_t le32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + i]);
  return v;
}

struct Chunk {
  std::string_view id;
  std::string_view data;
};

std::vector<Chunk> walk(std::string_view bytes) {
  std::vector<Chunk> out;
  std::size_t at = 0;
  while (bytes.size() - at >= 8) {
    const std::size_t remaining = bytes.size() - at;
    const std::uint64_t size = le32(bytes, at + 4);
    out.push_back({bytes.substr(at, 4), bytes.substr(at + 8, std::min<std::uint64_t>(size, remaining - 8))});
    at += std::min<std::uint64_t>(8 + size + (size & 1), remaining);
  }
  return out;
}

// Nearest-neighbour to the canvas size.
picture::Rgba to_canvas(const picture::Rgba& p, std::uint32_t w, std::uint32_t h) {
  picture::Rgba out = picture::blank(w, h);
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::uint64_t sy = std::uint64_t{y} * p.height / h;
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint64_t sx = std::uint64_t{x} * p.width / w;
      std::copy_n(p.pixels.data() + (sy * p.width + sx) * 4, 4, out.pixels.data() + (std::size_t{y} * w + x) * 4);
    }
  }
  return out;
}

common::Error too_many_bytes() {
  return common::Error(fmt::format("a cursor of more than {} bytes of pictures", kPictureBytes));
}

}  // namespace

common::Result<picture::Decoded> decode_ani(std::string_view bytes) {
  std::optional<std::string_view> header, seq, rate;
  std::vector<std::string_view> icons;
  if (bytes.size() > 12) {
    for (const Chunk& c : walk(bytes.substr(12))) {
      if (c.id == "anih") header = c.data;
      else if (c.id == "seq ") seq = c.data;
      else if (c.id == "rate") rate = c.data;
      else if (c.id == "LIST" && c.data.size() >= 4 && c.data.substr(0, 4) == "fram") {
        for (const Chunk& sub : walk(c.data.substr(4)))
          if (sub.id == "icon") icons.push_back(sub.data);
      }
    }
  }
  if (!header) return common::fail("an animated cursor without its header");
  if (header->size() < 12) return common::fail("a short animated cursor header");
  if (header->size() < 36 || (le32(*header, 32) & 1) == 0)
    return common::fail("an animated cursor of raw bitmaps, not icons");
  if (icons.empty()) return common::fail("an animated cursor with no frame");

  std::vector<picture::Rgba> pictures;
  std::uint64_t total = 0;
  for (std::string_view icon : icons) {
    auto p = decode_icon(icon);
    if (!p) return std::unexpected(std::move(p.error()));
    total += p->pixels.size();
    if (total > kPictureBytes) return std::unexpected(too_many_bytes());
    pictures.push_back(std::move(*p));
  }
  const std::uint32_t w = pictures.front().width, h = pictures.front().height;
  std::uint64_t canvas_total = 0;
  for (picture::Rgba& p : pictures) {
    canvas_total += std::uint64_t{w} * h * 4;
    if (canvas_total > kPictureBytes) return std::unexpected(too_many_bytes());
    if (p.width != w || p.height != h) p = to_canvas(p, w, h);
  }

  const std::uint32_t step_count = le32(*header, 8);
  const std::uint64_t steps = step_count == 0 ? pictures.size() : step_count;
  const std::uint64_t allowed = seq ? std::max<std::uint64_t>(seq->size() / 4, pictures.size()) : pictures.size();
  if (steps > kMaxSteps || steps > allowed) return common::fail(fmt::format("an animated cursor of {} steps", steps));
  const std::uint32_t default_rate = le32(*header, 28);
  std::vector<std::pair<std::size_t, std::uint32_t>> plan;
  for (std::uint64_t i = 0; i < steps; ++i) {
    const std::uint64_t index = seq && 4 * i + 4 <= seq->size() ? le32(*seq, 4 * i) : i;
    if (index >= pictures.size()) return common::fail(fmt::format("step {} shows frame {}, which is not there", i, index));
    const std::uint32_t jiffies = rate && 4 * i + 4 <= rate->size() ? le32(*rate, 4 * i) : default_rate;
    const double ms = std::round(jiffies * 16.666666666666668);
    plan.emplace_back(static_cast<std::size_t>(index), ms >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(ms));
  }
  auto frames = picture::Frames::from_steps(pictures, plan);
  if (!frames) return std::unexpected(std::move(frames.error()));
  picture::PictureInfo summary = info("ANI", bytes.size(), *frames);
  return picture::Decoded{std::move(summary), std::move(*frames)};
}

}  // namespace diff::content::cursor
