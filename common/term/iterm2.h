// Pictures in the iTerm2 inline image protocol: a PNG file in base64.
#pragma once

#include <optional>
#include <string>

#include "common/term/half_blocks.h"

namespace term::graphics {

// Drawn at the cursor, one image pixel per screen pixel; nothing when the
// PNG cannot be made.
std::optional<std::string> encode_iterm2(const RgbaView& picture);

}  // namespace term::graphics
