// JPEG through libjpeg-turbo.
#pragma once

#include <string_view>

#include "common/error.h"
#include "diff/picture/still.h"

namespace diff::picture::jpeg {

common::Result<Still> decode(std::string_view bytes);

}  // namespace diff::picture::jpeg
