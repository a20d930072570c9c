// Windows cursors as pictures: CUR files, animated cursors and their icon
// images, and the summary every decoded cursor picture gets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/error.h"
#include "diff/picture/decoded.h"

namespace diff::content::cursor {

// An ICO or CUR image directory (a whole file, or one icon of an animated
// cursor) as RGBA8; a cursor directory is read as an icon one.
common::Result<picture::Rgba> decode_icon(std::string_view bytes);

// A CUR file: one still picture, format "CUR".
common::Result<picture::Decoded> decode_cur(std::string_view bytes);

// An animated cursor: its steps as frames, format "ANI".
common::Result<picture::Decoded> decode_ani(std::string_view bytes);

// Format `format`, colour "RGBA8", the canvas size, frames and duration of
// `frames`.
picture::PictureInfo info(std::string format, std::uint64_t bytes, const picture::Frames& frames);

}  // namespace diff::content::cursor
