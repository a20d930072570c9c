// Names for the two sides of a positional run.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tui::positional {

// Under git's 7- and 9-argument forms: "/dev/null" for a side git marks
// missing (its hex is "."), else git's path (the new path after a rename).
// Nothing for any other count.
std::optional<std::pair<std::string, std::string>> display_names(const std::vector<std::string>& paths);

}  // namespace tui::positional
