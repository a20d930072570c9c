/*
 * Text goes into a row-major grid of cells, addressed by absolute screen positions and clipped to
 * one area. set_line walks a line's spans and set_string sets no limit but the edge; both hand
 * text to set_stringn, which decodes it, replaces unwanted characters, measures each one and
 * passes it to put. Within this class put is what keeps wide characters whole. Cells and queued
 * placements belong together: reset and resize drop both.
 */
#include "common/term/buffer.h"

#include "common/printable.h"
#include "common/term/text.h"
#include "common/text_width.h"
#include "common/utf8_decode.h"

namespace term {

namespace {

// Zero-width marks join the cell before them; a flood of them must not grow
// one cell without bound.
constexpr std::size_t kMaxSymbolBytes = 32;

}  // namespace

Buffer::Buffer(Rect area) : area_(area), cells_(area.area()) {}

void Buffer::reset() {
  for (Cell& c : cells_) c.reset();
  placements_.clear();
}

// Old contents are not carried over, since the same index would now mean another position.
void Buffer::resize(Rect area) {
  area_ = area;
  cells_.assign(area.area(), Cell{});
  placements_.clear();
}

// The caller has checked that x to x + width - 1 lies inside the row, since at() does no bounds
// check. The neighbours are mended before the cell changes, while covered() still tells what was
// there.
void Buffer::put(std::uint16_t x, std::uint16_t y, std::string_view symbol, int width, const Style& style) {
  const std::uint16_t right = area_.right();
  // Writing over the right half of a wide character leaves its left half
  // showing a character that no longer fits.
  if (at(x, y).covered() && x > area_.x) at(x - 1, y).symbol = " ";
  // Writing over the left half leaves the right half orphaned.
  const std::uint16_t end = static_cast<std::uint16_t>(x + width);
  if (end < right && at(end, y).covered()) at(end, y).symbol = " ";
  Cell& cell = at(x, y);
  cell.symbol.assign(symbol);
  cell.set_style(style);
  // For width 2 this empties the second cell, which marks it covered; it takes the style too, so
  // the background runs under the whole character.
  for (std::uint16_t i = x + 1; i < end; ++i) {
    Cell& rest = at(i, y);
    rest.symbol.clear();
    rest.set_style(style);
  }
}

std::uint16_t Buffer::set_stringn(std::uint16_t x, std::uint16_t y, std::string_view text, std::size_t max_width,
                                  const Style& style) {
  if (y < area_.y || y >= area_.bottom() || x < area_.x || x >= area_.right()) return x;
  const std::size_t limit = std::min<std::size_t>(area_.right(), x + max_width);
  std::size_t col = x;
  long last = -1;  // column of the last grapheme written by this call
  std::string symbol;
  for (std::size_t pos = 0; pos < text.size();) {
    const common::Decoded d = common::decode_utf8(text, pos);
    char32_t c = d.valid ? d.code_point : common::kReplacementCharacter;
    if (common::needs_escape(c)) c = common::kReplacementCharacter;
    pos += d.length;
    const int width = common::char_width(c);
    symbol.clear();
    common::append_utf8(symbol, c);
    if (width == 0) {
      // A mark with no character written before it in this call is dropped, even if the cell to
      // the left holds one.
      if (last >= 0) {
        Cell& cell = at(static_cast<std::uint16_t>(last), y);
        if (cell.symbol.size() + symbol.size() <= kMaxSymbolBytes) cell.symbol += symbol;
      }
      continue;
    }
    // Stopping here, not skipping on, keeps a later narrow character of this text from sliding
    // into the gap.
    if (col + static_cast<std::size_t>(width) > limit) break;
    put(static_cast<std::uint16_t>(col), y, symbol, width, style);
    last = static_cast<long>(col);
    col += static_cast<std::size_t>(width);
  }
  return static_cast<std::uint16_t>(col);
}

std::uint16_t Buffer::set_string(std::uint16_t x, std::uint16_t y, std::string_view text, const Style& style) {
  return set_stringn(x, y, text, area_.width, style);
}

std::uint16_t Buffer::set_line(std::uint16_t x, std::uint16_t y, const Line& line, std::size_t max_width) {
  std::uint16_t col = x;
  std::size_t left = max_width;
  for (const Span& span : line.spans) {
    if (left == 0) break;
    const std::uint16_t end = set_stringn(col, y, span.content, left, line.style.patched(span.style));
    // Only columns really used are taken off: with 5 left, a span that fills 3 leaves 2 for the
    // next.
    left -= std::min<std::size_t>(left, end - col);
    col = end;
  }
  return col;
}

void Buffer::set_style(Rect area, const Style& style) {
  const Rect r = area.intersection(area_);
  for (std::uint16_t y = r.y; y < r.bottom(); ++y)
    for (std::uint16_t x = r.x; x < r.right(); ++x) at(x, y).set_style(style);
}

void Buffer::set_skip(Rect area, bool skip) {
  const Rect r = area.intersection(area_);
  for (std::uint16_t y = r.y; y < r.bottom(); ++y)
    for (std::uint16_t x = r.x; x < r.right(); ++x) at(x, y).skip = skip;
}

std::vector<std::string> Buffer::rows() const {
  std::vector<std::string> out;
  // Counts from 0 because it indexes cells_ directly, not through at(), which takes absolute
  // positions.
  for (std::uint16_t y = 0; y < area_.height; ++y) {
    std::string row;
    for (std::uint16_t x = 0; x < area_.width; ++x) row += cells_[std::size_t{y} * area_.width + x].symbol;
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace term
