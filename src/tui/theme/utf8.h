// UTF-8 checks for environment values, file text and paths.
#pragma once

#include <string>
#include <string_view>

namespace tui::theme {

bool is_utf8(std::string_view bytes);
// `bytes` with every ill-formed sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

}  // namespace tui::theme
