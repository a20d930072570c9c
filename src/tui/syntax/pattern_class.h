// Bracketed classes in a regular expression's text, for the scanners that
// read a pattern without compiling it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tui::syntax {

// The index just past the bracketed class opening at `at` (nested classes
// and [:name:] included); none when it does not close.
std::optional<std::size_t> class_end(std::string_view p, std::size_t at);

}  // namespace tui::syntax
