// git runs an external diff program as `PROGRAM [OPTIONS] path old-file
// old-hex old-mode new-file new-hex new-mode [new-path score]`. Paths in
// that tail may begin with "-", so they are fenced off with "--" before the
// command line is parsed.
#pragma once

#include <string>
#include <vector>

namespace veltrane {

// Inserts "--" in front of a 9- or 7-argument tail whose hex and mode fields
// have git's shape, unless a "--" already stands before it. Does nothing
// unless `git_form_possible` (GIT_DIFF_PATH_TOTAL is set).
void rewrite_git_tail(std::vector<std::string>& args, bool git_form_possible);

// The same, deciding from the environment.
void rewrite_git_tail(std::vector<std::string>& args);

}  // namespace veltrane
