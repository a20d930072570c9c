// Text from outside (paths, messages, error chains, notices) made safe to
// print on a terminal. File content lines are the layouts' business.
#pragma once

#include <string>
#include <string_view>

#include "common/cow_string.h"

namespace tui::headless {

// `text` itself when it holds nothing to escape, else an escaped copy.
common::CowString printable(std::string_view text);

// A path's raw bytes as printable text, invalid UTF-8 shown as U+FFFD.
std::string printable_path(std::string_view path);

}  // namespace tui::headless
