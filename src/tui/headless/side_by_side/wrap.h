// Long lines broken into rows of a column, keeping each piece's colour.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "common/text_width.h"
#include "common/utf8_decode.h"

namespace tui::headless::side_by_side {

// Part of one piece's text; points into the pieces given to `wrap`.
template <class Piece>
struct WrappedSlice {
  const Piece* piece = nullptr;
  std::string_view text;
};

// Rows hold slices rather than copies so that a very long line costs
// memory in proportion to its length, not to its length times its rows.
template <class Piece>
struct WrappedRow {
  std::vector<WrappedSlice<Piece>> pieces;
  std::size_t width = 0;
};

// Rows no wider than `width`, except that a row always takes at least one
// character; zero-width characters never start a row. Tabs must already be
// expanded. An empty line is one empty row. The rows refer to `pieces`,
// which must outlive them.
template <class Piece>
std::vector<WrappedRow<Piece>> wrap(std::span<const Piece> pieces, std::size_t width) {
  std::vector<WrappedRow<Piece>> rows(1);
  bool holds = false;
  for (const Piece& piece : pieces) {
    const std::string_view text = piece.text;
    bool opened = false;
    std::size_t start = 0;
    auto close = [&](std::size_t end) {
      if (opened) rows.back().pieces.push_back({&piece, text.substr(start, end - start)});
    };
    for (std::size_t i = 0; i < text.size();) {
      const common::Decoded d = common::decode_utf8(text, i);
      const auto w = static_cast<std::size_t>(common::char_width(d.code_point));
      if (w > 0 && holds && rows.back().width + w > width) {
        close(i);
        rows.emplace_back();
        opened = false;
      }
      if (!opened) {
        start = i;
        opened = true;
      }
      rows.back().width += w;
      holds = true;
      i += d.length;
    }
    close(text.size());
  }
  return rows;
}

}  // namespace tui::headless::side_by_side
