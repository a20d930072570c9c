#include "diff/picture/frames.h"

#include <zlib.h>

#include <fmt/format.h>

#include <limits>
#include <optional>
#include <string_view>

#include "code/hash.h"
#include "common/panic.h"

namespace diff::picture {

namespace {

constexpr std::size_t kMaxSteps = 100000;

std::uint64_t canvas_bytes(std::uint32_t width, std::uint32_t height) {
  return std::uint64_t{width} * height * 4;
}

}  // namespace

Rgba blank(std::uint32_t width, std::uint32_t height) {
  return Rgba{width, height, std::vector<std::uint8_t>(canvas_bytes(width, height), 0)};
}

std::uint64_t pixel_hash(std::span<const std::uint8_t> rgba) {
  return code::hash::MetroHash64::hash(
      std::string_view(reinterpret_cast<const char*>(rgba.data()), rgba.size()));
}

common::Result<PackedFrame> pack(std::span<const std::uint8_t> rgba, std::uint32_t delay_ms) {
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return common::fail("starting the frame compressor");
  auto out = std::make_shared<std::vector<std::uint8_t>>(deflateBound(&z, rgba.size()));
  // zlib counts in 32-bit units, so large frames go in slices.
  constexpr std::size_t kSlice = std::size_t{1} << 30;
  std::size_t fed = 0;
  z.next_out = out->data();
  z.avail_out = static_cast<uInt>(std::min(out->size(), kSlice));
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    if (z.avail_in == 0 && fed < rgba.size()) {
      const std::size_t n = std::min(rgba.size() - fed, kSlice);
      z.next_in = const_cast<Bytef*>(rgba.data() + fed);
      z.avail_in = static_cast<uInt>(n);
      fed += n;
    }
    if (z.avail_out == 0) {
      const std::size_t used = z.next_out - out->data();
      if (used == out->size()) out->resize(out->size() * 2 + 64);
      z.next_out = out->data() + used;
      z.avail_out = static_cast<uInt>(std::min(out->size() - used, kSlice));
    }
    status = deflate(&z, fed == rgba.size() && z.avail_in == 0 ? Z_FINISH : Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      deflateEnd(&z);
      return common::fail("compressing a frame");
    }
  }
  out->resize(z.next_out - out->data());
  out->shrink_to_fit();
  deflateEnd(&z);
  return PackedFrame{std::move(out), pixel_hash(rgba), delay_ms};
}

Frames Frames::still(Rgba picture) {
  Frames f;
  f.width_ = picture.width;
  f.height_ = picture.height;
  f.value_ = std::move(picture);
  return f;
}

Frames Frames::animated(std::uint32_t width, std::uint32_t height, Animated frames) {
  Frames f;
  f.width_ = width;
  f.height_ = height;
  f.value_ = std::move(frames);
  return f;
}

common::Result<Frames> Frames::from_frames(std::vector<std::pair<Rgba, std::uint32_t>> frames) {
  if (frames.empty()) return common::fail("a picture with no frame");
  if (frames.size() == 1) return still(std::move(frames.front().first));
  const std::uint32_t w = frames.front().first.width;
  const std::uint32_t h = frames.front().first.height;
  Animated packed;
  packed.reserve(frames.size());
  for (auto& [picture, delay] : frames) {
    if (picture.width != w || picture.height != h) return common::fail("frames of different sizes");
    auto frame = pack(picture.pixels, delay);
    if (!frame) return std::unexpected(std::move(frame.error()));
    packed.push_back(std::move(*frame));
    picture = Rgba{};
  }
  return animated(w, h, std::move(packed));
}

common::Result<Frames> Frames::from_steps(const std::vector<Rgba>& pictures,
                                          const std::vector<std::pair<std::size_t, std::uint32_t>>& steps) {
  if (pictures.empty()) return common::fail("a picture with no frame");
  if (steps.size() == 1) {
    if (steps.front().first >= pictures.size()) return common::fail("a step past the pictures");
    return still(pictures[steps.front().first]);
  }
  if (steps.size() > kMaxSteps) return common::fail(fmt::format("an animation of {} frames", steps.size()));
  const std::uint32_t w = pictures.front().width;
  const std::uint32_t h = pictures.front().height;
  std::vector<std::optional<PackedFrame>> cache(pictures.size());
  Animated packed;
  packed.reserve(steps.size());
  for (const auto& [index, delay] : steps) {
    if (index >= pictures.size()) return common::fail("a step past the pictures");
    const Rgba& picture = pictures[index];
    if (picture.width != w || picture.height != h) return common::fail("frames of different sizes");
    if (!cache[index]) {
      auto frame = pack(picture.pixels, 0);
      if (!frame) return std::unexpected(std::move(frame.error()));
      cache[index] = std::move(*frame);
    }
    PackedFrame step = *cache[index];
    step.delay_ms = delay;
    packed.push_back(std::move(step));
  }
  return animated(w, h, std::move(packed));
}

std::size_t Frames::count() const {
  if (const auto* frames = animation()) return frames->size();
  return 1;
}

FramePixels Frames::pixels(std::size_t index) const {
  if (const auto* still = std::get_if<Rgba>(&value_)) return FramePixels::borrow(*still);
  const Animated& frames = std::get<Animated>(value_);
  common::check(!frames.empty(), "a frame of an animation with none");
  const PackedFrame& frame = frames[std::min(index, frames.size() - 1)];
  Rgba out = blank(width_, height_);
  if (out.pixels.empty()) return FramePixels::own(std::move(out));
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) common::panic("inflating a frame this process deflated");
  constexpr std::size_t kSlice = std::size_t{1} << 30;
  std::size_t in_done = 0, out_done = 0;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    if (z.avail_in == 0) {
      const std::size_t n = std::min(frame.data->size() - in_done, kSlice);
      z.next_in = const_cast<Bytef*>(frame.data->data() + in_done);
      z.avail_in = static_cast<uInt>(n);
      in_done += n;
    }
    if (z.avail_out == 0) {
      if (out_done == out.pixels.size()) break;
      const std::size_t n = std::min(out.pixels.size() - out_done, kSlice);
      z.next_out = out.pixels.data() + out_done;
      z.avail_out = static_cast<uInt>(n);
      out_done += n;
    }
    status = inflate(&z, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) {
      inflateEnd(&z);
      common::panic("inflating a frame this process deflated");
    }
  }
  const bool full = status == Z_STREAM_END && z.avail_out == 0 && out_done == out.pixels.size();
  inflateEnd(&z);
  if (!full) common::panic("a frame inflates to its canvas size");
  return FramePixels::own(std::move(out));
}

std::uint64_t Frames::duration_ms() const {
  std::uint64_t sum = 0;
  if (const auto* frames = animation()) {
    for (const PackedFrame& f : *frames) sum += f.delay_ms;
  }
  return sum;
}

}  // namespace diff::picture
