// A fitted picture as the bytes of a terminal graphics protocol.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/term/graphics_picker.h"
#include "common/term/half_blocks.h"

namespace term::graphics {

struct Encoded {
  // Draws the picture with its top-left corner at the cursor.
  std::string bytes;
  // Takes it off the screen again, where drawing text over it does not.
  std::string erase;
};

// `picture` in `picker`'s protocol, laid over its background when it has
// one and wrapped for tmux passthrough when it runs in tmux; `image_id`
// names it to terminals that keep images. Nothing for half blocks or when
// encoding fails.
std::optional<Encoded> encode(const RgbaView& picture, const Picker& picker, std::uint32_t image_id);

}  // namespace term::graphics
