// Windows bitmaps: BMP files, and the bitmaps inside icon directories.
#pragma once

#include <string_view>

#include "common/error.h"
#include "diff/picture/still.h"

namespace diff::picture::bmp {

// A whole BMP file.
common::Result<Still> decode(std::string_view bytes);

// An icon's bitmap: a DIB header at 0, the height counting the colour rows
// and the transparency mask rows after them.
common::Result<Still> decode_icon_bitmap(std::string_view bytes);

}  // namespace diff::picture::bmp
