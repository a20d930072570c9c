// Theme colours as the terminal toolkit draws them.
#pragma once

#include "common/term/style.h"
#include "tui/theme/color.h"

namespace tui {

term::Color to_term(const theme::Color& colour);

}  // namespace tui
