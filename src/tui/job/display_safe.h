// File content made safe to show on a terminal without moving a single
// byte: every replacement has the UTF-8 length of what it replaces, so rows,
// columns and offsets computed on the original stay valid.
#pragma once

#include <string>
#include <string_view>

namespace tui::job {

// Tab and line feed stay, as does a carriage return before a line feed;
// other C0 controls, a lone carriage return and DEL become spaces; C1
// controls and the Arabic letter mark (U+061C) become U+00BF; the other
// bidirectional controls become U+FFFD.
std::string display_safe(std::string_view text);

}  // namespace tui::job
