// Windows cursor directories read as icon directories.
#pragma once

#include <string>
#include <string_view>

namespace diff::content::cursor {

// A copy of `bytes`; a cursor directory (type 2) with at least one image is
// marked as an icon directory (type 1), so that an icon decoder reads it.
// The hot spots are left alone: nothing reads them.
std::string icon_directory(std::string_view bytes);

}  // namespace diff::content::cursor
