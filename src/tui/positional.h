// Names for the two sides of a positional run, and the notice that sums up
// a content comparison of them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "diff/content/container.h"
#include "diff/content/content_diff.h"

namespace tui::positional {

// Under git's 7- and 9-argument forms: "/dev/null" for a side git marks
// missing (its hex is "."), else git's path (the new path after a rename).
// Nothing for any other count.
std::optional<std::pair<std::string, std::string>> display_names(const std::vector<std::string>& paths);

// What the summary says for identical contents when git's form reports a
// change beside them (a mode, a rename or copy); empty when it reports none.
std::string git_change_note(const std::vector<std::string>& paths);

// "Archives", "Pictures", ...: the family's name in titles and status lines.
std::string_view family_plural(diff::content::Family family);

// "nothing", "{format} {w}x{h} {color}, {bytes} bytes", or for an animation
// "{format} {w}x{h} {color}, {n} frames, {seconds}s, {bytes} bytes".
std::string picture_notice(const std::optional<diff::picture::PictureInfo>& info);

// "nothing", or "{format}, {n} member(s), {bytes} bytes".
std::string container_notice(const std::optional<diff::content::container::ContainerInfo>& info);

// A title line naming both sides, then for containers a count line and up
// to 20 member lines (a changed text member's changed lines follow its
// line), for pictures what changed: regions or frames, up to 10 of each.
// All names are made printable.
std::string content_notice(const std::vector<std::string>& paths, std::string_view before_path,
                           std::string_view after_path, const diff::content::ContentDiff& diff);

}  // namespace tui::positional
