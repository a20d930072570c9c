// A list of one-row entries with one highlighted row.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/term/block.h"
#include "common/term/buffer.h"
#include "common/term/text.h"

namespace term {

struct ListItem {
  Line line;
  Style style;
};

// Kept by the caller between frames: the selection and the first row shown.
struct ListState {
  std::optional<std::size_t> selected;
  std::size_t offset = 0;
};

struct List {
  std::vector<ListItem> items;
  std::optional<Block> block;
  Style style;
  Style highlight_style;         // over the selected row
  std::string highlight_symbol;  // before the selected row; as many blanks before the others

  // Scrolls `state.offset` just enough to keep the selection in view.
  void render(Rect area, Buffer& buffer, ListState& state) const;
};

}  // namespace term
