// Finished output goes to standard output in one locked write, so that no
// other writer interleaves with it.
#pragma once

#include <string_view>

#include "common/error.h"

namespace tui::headless {

// Writes all of `bytes` to standard output and flushes it. The error keeps
// the OS errno, so a closed pipe (EPIPE) stays recognisable.
common::Result<void> write_stdout(std::string_view bytes);

}  // namespace tui::headless
