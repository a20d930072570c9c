/*
 * Maps the positional list to paths by its length alone: 2 entries are a plain pair, 7 or 9 are
 * git's list. The results of pair_paths are views into the caller's list, while the tag and the
 * message name are owned strings.
 */
#include "main/pair_paths.h"

#include <fmt/format.h>

#include "common/control_chars.h"
#include "common/panic.h"
#include "common/utf8.h"
#include "common/utf8_decode.h"
#include "tui/headless/printable.h"

namespace veltrane {

namespace {

bool taggable(std::string_view path) {
  if (path.empty()) return false;
  for (std::size_t pos = 0; pos < path.size();) {
    const common::Decoded d = common::decode_utf8(path, pos);
    if (!d.valid || common::is_control(d.code_point)) {
      return false;
    }
    // Steps by whole sequences, so a two-byte character moves pos by 2 and its second byte is not
    // decoded alone.
    pos += d.length;
  }
  return true;
}

}  // namespace

bool is_git_form(std::size_t count) { return count == 7 || count == 9; }

PairPaths pair_paths(const Paths& paths) {
  if (is_git_form(paths.size())) return {paths[1], paths[4]};
  common::check(paths.size() == 2, "a pair needs 2, 7 or 9 paths");
  return {paths[0], paths[1]};
}

std::optional<std::string> tag_path(const Paths& paths, bool records_in_use) {
  if (!records_in_use) return std::nullopt;
  // Of 9 entries, index 7 is the new path and index 8 the score; at() throws when the list is too
  // short for the chosen index.
  const std::size_t index = paths.size() == 2 ? 1 : paths.size() == 7 ? 0 : 7;
  const std::string& path = paths.at(index);
  if (!taggable(path)) return std::nullopt;
  return path;
}

std::string pair_name(const Paths& paths) {
  if (is_git_form(paths.size())) return tui::headless::printable_path(paths[0]);
  const PairPaths pair = pair_paths(paths);
  return fmt::format("{} and {}", tui::headless::printable_path(pair.before),
                     tui::headless::printable_path(pair.after));
}

}  // namespace veltrane
