/*
 * Draws RGBA pixels into a cell buffer, as half blocks or as an encoded placement. draw clips the
 * area, gets the pixel size from fitted_pixels and lets prepare resample and encode, which it
 * skips while the size stays the same. prepare may switch the protocol to half blocks, and that
 * changes what fitted_pixels and fitted_area return from then on.
 */
#include "common/term/graphics_picture.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "common/term/graphics_encode.h"

namespace term::graphics {

namespace {

std::uint32_t next_serial() {
  static std::atomic<std::uint32_t> counter{0};
  std::uint32_t serial = 0;
  // Zero means no id to the terminals that keep images.
  while (serial == 0) serial = ++counter;
  return serial;
}

}  // namespace

Picture::Picture(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> pixels, Picker picker)
    : width_(width), height_(height), pixels_(std::move(pixels)), picker_(picker), serial_(next_serial()) {
  // Short data is recorded as a zero size, so every later fit is empty and draw returns early.
  if (width_ == 0 || height_ == 0 || pixels_.size() / 4 / width_ < height_) width_ = height_ = 0;
}

Picture::Picture(Picture&& other) noexcept { *this = std::move(other); }

Picture& Picture::operator=(Picture&& other) noexcept {
  width_ = std::exchange(other.width_, 0);
  height_ = std::exchange(other.height_, 0);
  pixels_ = std::move(other.pixels_);
  picker_ = other.picker_;
  serial_ = other.serial_;
  prepared_ = std::exchange(other.prepared_, {});
  generation_ = other.generation_;
  fitted_ = std::move(other.fitted_);
  bytes_ = std::move(other.bytes_);
  erase_ = std::move(other.erase_);
  // The image id belongs to this one now; the husk draws nothing.
  other.fitted_.clear();
  return *this;
}

PixelSize Picture::fitted_pixels(Rect area) const {
  if (picker_.protocol == Protocol::HalfBlocks) return fit({width_, height_}, {area.width, area.height * 2u});
  // A cell size of zero is raised to one, as fitted_area divides by the same values.
  const std::uint32_t cw = std::max<std::uint32_t>(picker_.cell.width, 1);
  const std::uint32_t ch = std::max<std::uint32_t>(picker_.cell.height, 1);
  return fit({width_, height_}, {area.width * cw, area.height * ch});
}

Rect Picture::fitted_area(Rect area) const {
  const PixelSize size = fitted_pixels(area);
  if (size.width == 0) return Rect{area.x, area.y, 0, 0};
  std::uint32_t cw = 1, ch = 2;
  if (picker_.protocol != Protocol::HalfBlocks) {
    cw = std::max<std::uint32_t>(picker_.cell.width, 1);
    ch = std::max<std::uint32_t>(picker_.cell.height, 1);
  }
  // Rounds up to whole cells: 15 pixels in cells 20 high take (15 + 19) / 20 = 1 row.
  return Rect{area.x, area.y, static_cast<std::uint16_t>((size.width + cw - 1) / cw),
              static_cast<std::uint16_t>((size.height + ch - 1) / ch)};
}

void Picture::prepare(PixelSize size) {
  if (size == prepared_ && !fitted_.empty()) return;
  prepared_ = size;
  ++generation_;
  fitted_ = resample(view(), size);
  // Cleared before encoding, so that a failed encode leaves bytes_ null and draw takes the
  // half-block path.
  bytes_.reset();
  erase_.reset();
  if (picker_.protocol == Protocol::HalfBlocks) return;
  auto encoded = encode({size.width, size.height, fitted_}, picker_, serial_);
  if (!encoded) {
    // Half blocks from now on, at their own fit.
    picker_.protocol = Protocol::HalfBlocks;
    return;
  }
  bytes_ = std::make_shared<const std::string>(std::move(encoded->bytes));
  if (!encoded->erase.empty()) erase_ = std::make_shared<const std::string>(std::move(encoded->erase));
}

void Picture::draw(Buffer& buffer, Rect area) {
  // Pixel output cannot be cut off, so the picture fits what is on screen.
  area = area.intersection(buffer.area());
  if (fitted_area(area).empty()) return;
  prepare(fitted_pixels(area));
  // The first call may have fallen back to half blocks, whose fit differs. If half blocks were
  // already in use, the size matches and this returns at once.
  if (picker_.protocol == Protocol::HalfBlocks) prepare(fitted_pixels(area));
  const Rect cells = fitted_area(area);
  if (bytes_) {
    buffer.set_skip(cells, true);
    // The serial fills the high 32 bits and the generation the low ones, so the id changes
    // whenever the picture is prepared anew.
    buffer.place({cells, (std::uint64_t{serial_} << 32) | generation_, bytes_, erase_});
    return;
  }
  draw_half_blocks({prepared_.width, prepared_.height, fitted_}, cells, buffer, picker_.background);
}

}  // namespace term::graphics
