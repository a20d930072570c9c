// Long lines broken into rows of a column, keeping each piece's colour.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "common/text_width.h"
#include "common/utf8_decode.h"

namespace tui::headless::side_by_side {

template <class Piece>
struct WrappedRow {
  std::vector<Piece> pieces;
  std::size_t width = 0;
};

// Rows no wider than `width`, except that a row always takes at least one
// character; zero-width characters never start a row. Tabs must already be
// expanded. An empty line is one empty row.
template <class Piece>
std::vector<WrappedRow<Piece>> wrap(std::span<const Piece> pieces, std::size_t width) {
  std::vector<WrappedRow<Piece>> rows(1);
  bool holds = false;
  for (const Piece& piece : pieces) {
    bool opened = false;
    for (std::size_t i = 0; i < piece.text.size();) {
      const common::Decoded d = common::decode_utf8(piece.text, i);
      const auto w = static_cast<std::size_t>(common::char_width(d.code_point));
      if (w > 0 && holds && rows.back().width + w > width) {
        rows.emplace_back();
        opened = false;
      }
      if (!opened) {
        Piece part = piece;
        part.text.clear();
        rows.back().pieces.push_back(std::move(part));
        opened = true;
      }
      rows.back().pieces.back().text.append(piece.text, i, d.length);
      rows.back().width += w;
      holds = true;
      i += d.length;
    }
  }
  return rows;
}

}  // namespace tui::headless::side_by_side
