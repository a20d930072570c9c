// A frame around an area: borders on chosen sides and a title.
#pragma once

#include <cstdint>
#include <optional>

#include "common/term/buffer.h"
#include "common/term/text.h"

namespace term {

struct Borders {
  static constexpr std::uint8_t kNone = 0, kTop = 1, kRight = 2, kBottom = 4, kLeft = 8, kAll = 15;
};

enum class BorderType { Plain, Rounded };

struct Block {
  std::uint8_t borders = Borders::kNone;
  BorderType border_type = BorderType::Plain;
  std::optional<Line> title;  // drawn on the top row, inside the corners
  Alignment title_alignment = Alignment::Left;
  Style style;         // the whole area
  Style border_style;  // the border lines, over `style`

  static Block bordered(BorderType type = BorderType::Plain) {
    Block b;
    b.borders = Borders::kAll;
    b.border_type = type;
    return b;
  }
  Block& titled(Line t) { title = std::move(t); return *this; }

  // What is left inside the borders (and below a title without top border).
  Rect inner(Rect area) const;
  void render(Rect area, Buffer& buffer) const;
};

}  // namespace term
