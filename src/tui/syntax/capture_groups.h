// Fewer capture groups for a pattern: the matcher clears its group table on
// every start place it tries, so a grammar pattern with dozens of groups
// that nothing reads pays for them on each one.
#pragma once

#include <string>
#include <string_view>

namespace tui::syntax {

// `pattern` with its plain groups past the first `keep` made non-capturing,
// so that groups 1..keep are numbered as before. Unchanged when the pattern
// refers to a group past those, names a group, or uses syntax not followed.
std::string with_groups_up_to(std::string_view pattern, int keep);

}  // namespace tui::syntax
