// SVG pictures: parsing with the self-contained test, a small cache of
// parses shared by every caller, and rasterising.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string_view>

#include "common/error.h"
#include "diff/picture/rgba.h"

namespace diff::content::svg {

// The renderer's document; only one thread draws with it at a time.
class Tree {
 public:
  struct Handle;
  Tree(std::unique_ptr<Handle> handle, float width, float height);
  ~Tree();
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  // The picture's own size in user units.
  float width() const { return width_; }
  float height() const { return height_; }

  // Transparent w x h premultiplied ARGB (cairo's layout) with the drawing
  // scaled by `scale` from the top-left corner.
  common::Result<void> render(unsigned char* argb, int width, int height, int stride, double scale) const;

 private:
  std::unique_ptr<Handle> handle_;
  mutable std::mutex drawing_;
  float width_;
  float height_;
};

struct Parsed {
  std::shared_ptr<const Tree> tree;
  // Draws only its own vectors (and self-contained SVGs embedded one level
  // deep): no text, no raster images, no outside file.
  bool self_contained = false;
};

// Parses `bytes`; with allow_nested, embedded SVG data URLs are parsed too.
common::Result<std::shared_ptr<const Parsed>> parse(std::string_view bytes, bool allow_nested);

// The same, through the process-wide cache of the last 4 inputs.
common::Result<std::shared_ptr<const Parsed>> parsed(std::string_view bytes);

// "<svg" at 0 or wholly inside the first 4096 bytes.
bool mentions_svg(std::string_view bytes);

// How long one picture's drawing may take, judged from drawing it small.
inline constexpr std::chrono::seconds kDrawTime{2};

// Straight-alpha RGBA of round(width * scale) x round(height * scale),
// at least 1 x 1, nothing painted behind the drawing. Fails with "not
// drawn: ..." when drawing it small shows the full size would take more
// than `allowed`.
common::Result<picture::Rgba> rasterize(const Tree& tree, float scale);
common::Result<picture::Rgba> rasterize(const Tree& tree, float scale, std::chrono::steady_clock::duration allowed);

}  // namespace diff::content::svg
