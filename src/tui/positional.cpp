#include "tui/positional.h"

namespace tui::positional {

std::optional<std::pair<std::string, std::string>> display_names(const std::vector<std::string>& paths) {
  if (paths.size() != 7 && paths.size() != 9) return std::nullopt;
  std::string before = paths[2] == "." ? "/dev/null" : paths[0];
  std::string after = paths[5] == "." ? "/dev/null" : paths.size() == 9 ? paths[7] : paths[0];
  return std::pair{std::move(before), std::move(after)};
}

}  // namespace tui::positional
