// Icon directories: the largest image, stored as PNG or as a bitmap.
#pragma once

#include <string_view>

#include "common/error.h"
#include "diff/picture/still.h"

namespace diff::picture::ico {

// Bytes that start with an icon directory (type 1).
common::Result<Still> decode(std::string_view bytes);

}  // namespace diff::picture::ico
