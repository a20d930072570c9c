// A picture prepared for the terminal. It is fitted into whatever area it
// is drawn in, keeping its aspect ratio, and resampled and encoded for its
// picker's protocol once per fitted size, so redrawing it each frame costs
// little and a resize re-fits it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/term/buffer.h"
#include "common/term/graphics_fit.h"
#include "common/term/graphics_picker.h"

namespace term::graphics {

class Picture {
 public:
  // `pixels` holds `width` x `height` RGBA pixels, row by row; with fewer
  // bytes than that the picture draws nothing.
  Picture(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> pixels, Picker picker);
  // One picture is one image on the terminal: moved, never copied.
  Picture(Picture&& other) noexcept;
  Picture& operator=(Picture&& other) noexcept;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  const Picker& picker() const { return picker_; }

  // The cells the picture covers when drawn into `area`, from its top-left
  // corner; empty when nothing would show.
  Rect fitted_area(Rect area) const;

  // Half blocks are drawn into the cells. Pixel protocols mark the fitted
  // cells skip and place the encoded picture there, for the terminal to
  // write after the frame's cells; one that fails to encode falls back to
  // half blocks. Only the part of `area` inside the buffer counts.
  void draw(Buffer& buffer, Rect area);

 private:
  RgbaView view() const { return {width_, height_, pixels_}; }
  // The pixel size for `area`, in the protocol's pixels (two per cell
  // height for half blocks).
  PixelSize fitted_pixels(Rect area) const;
  // Resamples and, for pixel protocols, encodes for `size` unless done; a
  // picture that fails to encode turns to half blocks.
  void prepare(PixelSize size);

  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::vector<std::uint8_t> pixels_;
  Picker picker_;
  // Also the kitty image id: unique among the pictures of this process.
  std::uint32_t serial_ = 0;

  // The last fitted size and what was made for it.
  PixelSize prepared_;
  std::uint32_t generation_ = 0;
  std::vector<std::uint8_t> fitted_;
  std::shared_ptr<const std::string> bytes_;
  std::shared_ptr<const std::string> erase_;
};

}  // namespace term::graphics
