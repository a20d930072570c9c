// The first line of the function, class or other structural unit around a
// shown block, printed above it when it is hidden.
#pragma once

#include <cstddef>
#include <optional>

#include "code/code.h"
#include "code/language.h"

namespace tui::headless {

// The 0-based first line of the innermost structural unit that contains the
// start of `line`; nothing without a tree or such a unit.
std::optional<std::size_t> nearest_reference_line(const code::Code& side, code::Language language,
                                                  std::size_t line);

}  // namespace tui::headless
