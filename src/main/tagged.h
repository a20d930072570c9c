#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltrane {

// `text` with the file record of `tag_path` in front of every line (a last
// line without a line feed included); unchanged without a tag path.
std::string tagged(std::string_view text, const std::optional<std::string>& tag_path);

}  // namespace veltrane
