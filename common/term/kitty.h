// Pictures in the kitty graphics protocol: RGBA sent in chunks of base64
// under an image id, which later deletes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/term/half_blocks.h"

namespace term::graphics {

// Each escape sequence apart, so that tmux passthrough can wrap them one by
// one. The picture is drawn at the cursor, which stays where it is.
std::vector<std::string> encode_kitty(const RgbaView& picture, std::uint32_t image_id);

// Deletes the image and its data.
std::string kitty_delete(std::uint32_t image_id);

}  // namespace term::graphics
