// The line diff of a text pair the syntax diff cannot take.
#pragma once

#include <string>
#include <string_view>

namespace tui::components::text_pair_view {

// "=== before ===" then "=== after ===", every line numbered; unmatched
// lines marked "~ " in red (before) or green (after). Past the line diff's
// edit budget no line is matched.
std::string plain_diff(std::string_view before, std::string_view after);

}  // namespace tui::components::text_pair_view
