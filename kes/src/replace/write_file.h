// Putting new contents in place of a file in one step: a temporary file
// beside it, synced, renamed over it, the directory synced.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "common/error.h"

namespace replace {

// `path` names a regular file (links already resolved) whose status is
// `st`. Its mode, and its owner and group where the process may set them,
// and its security.* extended attributes pass to the new file. Nothing is
// left behind on failure.
common::Result<void> write_atomically(const std::string& path, const struct stat& st,
                                      std::string_view head, std::string_view body);

}  // namespace replace
