// The kind of container a pair holds.
#pragma once

#include <cstdint>
#include <string_view>

namespace diff::content {

enum class Family : std::uint8_t { Pictures, Archives, Cursors, Fonts, Catalogs, Documents };

// "pictures", "archives", ...
std::string_view family_name(Family family);

}  // namespace diff::content
