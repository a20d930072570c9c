// One terminal cell: a grapheme and its look.
#pragma once

#include <string>

#include "common/term/style.h"

namespace term {

struct Cell {
  // One grapheme: a character of width 1 or 2 and the zero-width marks
  // after it. Empty in the cell right of a wide character, which that
  // character covers.
  std::string symbol = " ";
  Color fg;
  Color bg;
  Color underline;
  Modifiers modifiers;
  // Never written by a flush: the area belongs to a picture drawn by raw
  // terminal output.
  bool skip = false;

  void set_style(const Style& style);
  // Back to a blank, default-coloured cell.
  void reset() { *this = Cell{}; }
  bool covered() const { return symbol.empty(); }

  friend bool operator==(const Cell&, const Cell&) = default;
};

}  // namespace term
