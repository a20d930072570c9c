// Turning the font formats that wrap SFNT data back into that data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/error.h"
#include "diff/content/format.h"

namespace diff::content::font {

// Neither wrapper may unwrap past this, nor past 100 times its own size.
inline constexpr std::uint64_t kUnwrapCap = std::uint64_t{1} << 27;

common::Result<std::string> unwrap_woff(std::string_view bytes);
common::Result<std::string> unwrap_woff2(std::string_view bytes);
common::Result<std::string> unwrap_eot(std::string_view bytes);

// By format; SFNT data is copied unchanged.
common::Result<std::string> unwrap(std::string_view bytes, Format format);

}  // namespace diff::content::font
