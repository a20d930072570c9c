// Pictures as sixel images, in at most 256 colours.
#pragma once

#include <string>

#include "common/term/half_blocks.h"

namespace term::graphics {

// The whole DCS sequence. Pixels under half alpha are left unpainted, so
// the terminal's own background shows there.
std::string encode_sixel(const RgbaView& picture);

}  // namespace term::graphics
