#include "common/term/clear.h"

namespace term {

void clear(Rect area, Buffer& buffer) {
  const Rect r = area.intersection(buffer.area());
  for (std::uint16_t y = r.y; y < r.bottom(); ++y) {
    // A wide character straddling the left edge loses its right half.
    if (r.x > buffer.area().x && buffer.at(r.x, y).covered()) buffer.at(r.x - 1, y).symbol = " ";
    for (std::uint16_t x = r.x; x < r.right(); ++x) buffer.at(x, y).reset();
    if (r.right() < buffer.area().right() && buffer.at(r.right(), y).covered()) buffer.at(r.right(), y).symbol = " ";
  }
}

}  // namespace term
