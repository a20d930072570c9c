// Animated Windows cursors: a RIFF "ACON" file of icon frames and steps.
#pragma once

#include <string_view>

#include "common/error.h"
#include "diff/picture/decoded.h"

namespace diff::content::cursor {

common::Result<picture::Decoded> decode_ani(std::string_view bytes);

}  // namespace diff::content::cursor
