// Blanks an area, so a box drawn over other widgets shows nothing of them.
#pragma once

#include "common/term/buffer.h"

namespace term {

void clear(Rect area, Buffer& buffer);

}  // namespace term
