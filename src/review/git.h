// Running git inside a repository for the review.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/error.h"

namespace review {

// The tree every root commit is compared with.
inline constexpr const char* kEmptyTree = "4b825dc642cb6eb9a060e54bf8d69288fbee4904";

// Runs `git -C root ARGS...` and returns its standard output unchanged.
// The repository's own configuration may neither start programs nor change
// the text that callers parse: the file-system monitor is off, diffs run
// without external drivers, text conversion or colour, logs without
// signature checks.
common::Result<std::string> git(const std::filesystem::path& root, const std::vector<std::string>& args);

// The top-level directory of the repository around `dir`.
common::Result<std::filesystem::path> repository_root(const std::filesystem::path& dir);

// The revision a commit is compared with: its first parent, or the empty
// tree for a root commit.
common::Result<std::string> diff_base(const std::filesystem::path& root, const std::string& hash);

}  // namespace review
