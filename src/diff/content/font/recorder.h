// The byte string a glyph is fingerprinted by: one letter per outline
// command and its coordinates as little-endian 32-bit floats.
#pragma once

#include <string>

#include "diff/content/font/pen.h"

namespace diff::content::font {

class Recorder final : public Pen {
 public:
  void move_to(float x, float y) override;
  void line_to(float x, float y) override;
  void quad_to(float cx, float cy, float x, float y) override;
  void curve_to(float c1x, float c1y, float c2x, float c2y, float x, float y) override;
  void close() override;
  // "A" and the advance width, after the outline.
  void advance(float width);

  const std::string& bytes() const { return bytes_; }

 private:
  void put(float value);
  std::string bytes_;
};

}  // namespace diff::content::font
