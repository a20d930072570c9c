// A rectangle of cells that widgets draw into. Every text put into a cell
// passes the one sanitiser's character test: control and bidirectional
// control characters, and invalid UTF-8, become U+FFFD, so nothing drawn
// can move the cursor or reorder the screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/term/cell.h"
#include "common/term/geometry.h"
#include "common/term/placement.h"

namespace term {

struct Line;

class Buffer {
 public:
  Buffer() = default;
  explicit Buffer(Rect area);

  const Rect& area() const { return area_; }
  const std::vector<Cell>& cells() const { return cells_; }

  // The cell at an absolute position inside the area.
  Cell& at(std::uint16_t x, std::uint16_t y) { return cells_[index(x, y)]; }
  const Cell& at(std::uint16_t x, std::uint16_t y) const { return cells_[index(x, y)]; }

  // Writes `text` from (x, y) on, at most `max_width` cells and never past
  // the area's right edge; a wide character that does not fit whole is left
  // out. Returns the column after the last cell written.
  std::uint16_t set_stringn(std::uint16_t x, std::uint16_t y, std::string_view text, std::size_t max_width,
                            const Style& style);
  std::uint16_t set_string(std::uint16_t x, std::uint16_t y, std::string_view text, const Style& style);
  // A line's spans in order, each with the line's style under its own.
  std::uint16_t set_line(std::uint16_t x, std::uint16_t y, const Line& line, std::size_t max_width);

  void set_style(Rect area, const Style& style);
  // Marks the cells of `area` as owned by raw output (see Cell::skip).
  void set_skip(Rect area, bool skip);
  // Queues raw output for the terminal to write after this frame's cells;
  // the caller marks its cells skip.
  void place(Placement placement) { placements_.push_back(std::move(placement)); }
  const std::vector<Placement>& placements() const { return placements_; }

  // Blank cells and no placements.
  void reset();
  void resize(Rect area);

  // Rows as text, for tests and logs: a covered cell adds nothing.
  std::vector<std::string> rows() const;

 private:
  std::size_t index(std::uint16_t x, std::uint16_t y) const {
    return std::size_t{static_cast<std::uint16_t>(y - area_.y)} * area_.width + (x - area_.x);
  }
  // Puts a grapheme of `width` cells at (x, y), blanking the halves of any
  // wide character it splits.
  void put(std::uint16_t x, std::uint16_t y, std::string_view symbol, int width, const Style& style);

  Rect area_;
  std::vector<Cell> cells_;
  std::vector<Placement> placements_;
};

}  // namespace term
