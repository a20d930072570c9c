// The manual shown beside the key table on the help screen.
#pragma once

#include <string_view>

namespace ui::app {

std::string_view help_text();

}  // namespace ui::app
