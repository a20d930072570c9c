// Raw output that draws over a rectangle of skip cells: a picture in one of
// the terminal's graphics protocols.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/term/geometry.h"

namespace term {

struct Placement {
  // The cells it covers; it is written with the cursor at their top-left.
  Rect area;
  // The same id at the same area is output the screen already shows, so a
  // frame that places it again writes nothing.
  std::uint64_t id = 0;
  // Shared, as a frame hands the same bytes on every frame.
  std::shared_ptr<const std::string> bytes;
  // Written once a frame no longer places it, for output that the cells
  // drawn over it do not remove (may be null).
  std::shared_ptr<const std::string> erase;
};

}  // namespace term
