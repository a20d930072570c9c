/*
 * Computes a size per constraint, corrects the sizes until they add up to the area's extent, then
 * lays them end to end. The result has one rectangle per constraint, in the same order, some
 * possibly empty.
 */
#include "common/term/layout.h"

#include <algorithm>

namespace term {

std::vector<Rect> split(Rect area, Direction direction, std::span<const Constraint> constraints) {
  const unsigned total = direction == Direction::Vertical ? area.height : area.width;
  std::vector<unsigned> sizes;
  sizes.reserve(constraints.size());
  unsigned sum = 0;
  unsigned mins = 0;
  for (const Constraint& c : constraints) {
    unsigned n = c.value;
    if (c.kind == Constraint::Kind::Percentage) n = total * std::min<unsigned>(c.value, 100) / 100;
    if (c.kind == Constraint::Kind::Min) ++mins;
    sizes.push_back(n);
    sum += n;
  }
  if (sum < total && !sizes.empty()) {
    unsigned spare = total - sum;
    if (mins == 0) {
      sizes.back() += spare;
    } else {
      const unsigned share = spare / mins;
      // With 10 cells for length 3 and two minimums of 0, the spare 7 gives a share of 3 and 1 odd
      // cell: 3, 4, 3.
      unsigned odd = spare % mins;
      for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (constraints[i].kind != Constraint::Kind::Min) continue;
        sizes[i] += share + odd;
        odd = 0;
      }
    }
  } else if (sum > total) {
    unsigned excess = sum - total;
    // Sizes 6, 6, 6 in 10 cells are 8 too many: the last drops to 0, the middle to 4.
    for (std::size_t i = sizes.size(); i-- > 0 && excess > 0;) {
      const unsigned take = std::min(sizes[i], excess);
      sizes[i] -= take;
      excess -= take;
    }
  }
  std::vector<Rect> out;
  out.reserve(sizes.size());
  unsigned offset = 0;
  for (unsigned n : sizes) {
    Rect r = area;
    if (direction == Direction::Vertical) {
      r.y = static_cast<std::uint16_t>(area.y + offset);
      r.height = static_cast<std::uint16_t>(n);
    } else {
      r.x = static_cast<std::uint16_t>(area.x + offset);
      r.width = static_cast<std::uint16_t>(n);
    }
    out.push_back(r);
    offset += n;
  }
  return out;
}

}  // namespace term
