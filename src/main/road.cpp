/*
 * Turns the number of paths, the mode and the kind of standard output into a Road or an error
 * text. In choose_road the first matching test wins, so the order of the tests is the precedence.
 */
#include "main/road.h"

#include <fmt/format.h>

#include "main/pair_paths.h"

namespace veltrane {

common::Result<void> check_path_count(std::size_t count) {
  if (count == 0 || count == 2 || is_git_form(count)) return {};
  return common::fail(fmt::format(
      "expected 0 positional arguments (empty viewer), 2 (BEFORE AFTER), or 7 "
      "(GIT_EXTERNAL_DIFF's `path old-file old-hex old-mode new-file new-hex new-mode`, or 9 with "
      "git's two extra rename/copy arguments), got {}",
      count));
}

common::Result<Road> choose_road(const Args& args, bool stdout_is_terminal) {
  const bool no_paths = args.paths.empty();
  // Tested first, so JSON wins over args.headless and works without a terminal.
  if (args.mode == Mode::Json) {
    if (no_paths) return common::fail("`--mode json` needs BEFORE and AFTER - pass two files to diff");
    return Road::Json;
  }
  if (args.headless || args.mode == Mode::Headless) {
    if (no_paths) return common::fail("text mode needs BEFORE and AFTER - pass two files to diff");
    return Road::Headless;
  }
  // Mode::Tui gets here too: without a terminal, its pair is still shown as text.
  if (!stdout_is_terminal) {
    if (no_paths) {
      return common::fail(
          "stdout is not a terminal and no files were given - pass BEFORE and AFTER to run in "
          "text mode, or run from a real terminal to use the interactive viewer");
    }
    return Road::Headless;
  }
  // With Mode::Tui set, git's list passes this test and opens the viewer.
  if (!args.mode && is_git_form(args.paths.size())) return Road::Headless;
  return Road::Viewer;
}

}  // namespace veltrane
