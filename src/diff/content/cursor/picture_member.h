// Where cursor images become pictures for member comparison.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "diff/content/container.h"
#include "diff/content/cursor/frame.h"
#include "diff/picture/decoded.h"

namespace diff::content::cursor {

// The frames of one cursor size, in order with their delays, as one
// picture; `bytes` is the size of what they were read from.
common::Result<picture::Decoded> cursor_picture(std::vector<Frame> frames, std::string format,
                                                std::uint64_t bytes);

// An SVG image of a cursor theme drawn `size` pixels on its longer side,
// from its own bytes alone.
common::Result<container::MemberContent> svg_member(std::string_view bytes, std::uint32_t size);

}  // namespace diff::content::cursor
