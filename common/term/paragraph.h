// Styled text in an area: aligned, cut or wrapped, scrolled.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/term/block.h"
#include "common/term/buffer.h"
#include "common/term/text.h"

namespace term {

struct Wrap {
  bool trim = false;  // drop the blanks that would start a row
};

struct Paragraph {
  Text text;
  std::optional<Block> block;
  Style style;
  Alignment alignment = Alignment::Left;  // for lines without their own
  std::optional<Wrap> wrap;               // none: lines are cut at the edge
  std::uint16_t scroll_y = 0;             // rows skipped at the top
  std::uint16_t scroll_x = 0;             // columns skipped, when not wrapping

  void render(Rect area, Buffer& buffer) const;
};

// The rows `line` takes when wrapped at `width` columns: breaks after the
// last blank that fits, a word longer than the row broken where the row
// ends.
std::vector<std::vector<Grapheme>> wrap_line(const Line& line, std::uint16_t width, bool trim);

}  // namespace term
