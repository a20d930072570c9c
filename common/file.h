// Reading a file whole.
#pragma once

#include <string>

#include "common/error.h"

namespace common {

// Every byte from `fd` to its end, interrupted reads retried; the error of
// a failed read carries its errno.
Result<std::string> read_all(int fd);

// Every byte of the file at `path`. Fails with "Failed to read file <path>"
// (the path made valid UTF-8) and the system's reason.
Result<std::string> read_file(const std::string& path);

}  // namespace common
