/*
 * Both functions escape through common::printable; a path first has its invalid UTF-8 replaced.
 */
#include "tui/headless/printable.h"

#include "common/printable.h"
#include "common/utf8.h"

namespace tui::headless {

common::CowString printable(std::string_view text) { return common::printable(text); }

std::string printable_path(std::string_view path) {
  return common::printable(common::lossy_utf8(path)).into_string();
}

}  // namespace tui::headless
