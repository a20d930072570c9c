// Where cursor images become pictures for member comparison.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/error.h"
#include "diff/content/container.h"
#include "diff/content/cursor/frame.h"

namespace diff::content::cursor {

// The frames of one cursor size, all of one size, as an opened member; the
// picture reports `format` and `bytes`.
common::Result<container::MemberContent> picture_member(std::span<const Frame> frames,
                                                        std::string_view format,
                                                        std::uint64_t bytes);

// An SVG image of a cursor theme, to be drawn `size` pixels on its longer
// side.
common::Result<container::MemberContent> svg_member(std::string bytes, std::uint32_t size);

}  // namespace diff::content::cursor
