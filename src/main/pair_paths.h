// What the positional paths name: BEFORE AFTER, or git's external-diff list
// `path old-file old-hex old-mode new-file new-hex new-mode [new-path score]`.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane {

using Paths = std::vector<std::string>;

// 7 or 9 paths: git drives veltrane as a display tool.
bool is_git_form(std::size_t count);

struct PairPaths {
  std::string_view before, after;
};
// Entries 0 and 1 of a pair, old-file and new-file of git's list.
PairPaths pair_paths(const Paths& paths);

// The path that annotation records name, when records are in use: the after
// path, git's path, or git's new-path; only a non-empty UTF-8 text without
// C0 or C1 controls qualifies.
std::optional<std::string> tag_path(const Paths& paths, bool records_in_use);

// The pair as messages name it: git's path, or "BEFORE and AFTER", printable.
std::string pair_name(const Paths& paths);

}  // namespace veltrane
