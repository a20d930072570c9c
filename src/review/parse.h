// Parsing what git prints for the review. Malformed output is never an
// error: incomplete entries are dropped.
#pragma once

#include <string_view>
#include <vector>

#include "review/types.h"

namespace review {

// The NUL-separated form of `diff --name-status -z`: a status token, then
// one path, or the old and the new path of a rename or copy.
std::vector<ChangedFile> parse_name_status(std::string_view bytes);

// Records of `log -z --date=short --format=%H%x1f%h%x1f%an%x1f%ad%x1f%s`.
std::vector<Commit> parse_log(std::string_view bytes);

}  // namespace review
