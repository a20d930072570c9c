// TIFF through libtiff, the first directory as RGBA.
#pragma once

#include <string_view>

#include "common/error.h"
#include "diff/picture/still.h"

namespace diff::picture::tiff {

common::Result<Still> decode(std::string_view bytes);

}  // namespace diff::picture::tiff
