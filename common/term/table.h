// Rows of cells in columns of given widths, with an optional header row.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/term/block.h"
#include "common/term/buffer.h"
#include "common/term/layout.h"
#include "common/term/text.h"

namespace term {

struct Row {
  std::vector<Line> cells;
  Style style;
  std::uint16_t bottom_margin = 0;  // blank rows after this one
};

struct Table {
  std::vector<Row> rows;
  std::optional<Row> header;
  std::vector<Constraint> widths;  // one per column
  std::uint16_t column_spacing = 1;
  std::optional<Block> block;
  Style style;

  void render(Rect area, Buffer& buffer) const;
};

}  // namespace term
