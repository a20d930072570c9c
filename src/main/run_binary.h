#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/error.h"
#include "diff/content/content_diff.h"
#include "main/args.h"

namespace veltrane {

// Prints the result for a pair that is not text and returns the exit status.
// `differ` is the pair's; without `whole`, the pair was only compared as it
// was read and `before` and `after` are not its bytes.
common::Result<int> run_binary(const Args& args, std::string_view before_path,
                               std::string_view after_path, std::string_view before,
                               std::string_view after, const std::optional<std::string>& tag_path,
                               bool differ, bool whole);

// The content comparison of a pair, when it holds known content; a failed
// comparison counts as none. Changed lines are kept only where a notice
// shows them.
std::optional<diff::content::ContentDiff> content_diff(const Args& args, std::string_view before,
                                                       std::string_view after);

// A text pair that holds a container: its members stand for it, so the
// notice (or, in JSON, a document of the two paths without hunks) is all
// that is written.
common::Result<void> write_container_pair(const Args& args, std::string_view before_path,
                                          std::string_view after_path,
                                          diff::content::ContentDiff content,
                                          const std::optional<std::string>& tag_path);

// "Binary files A and B differ\n" and its kin, paths made printable.
std::string binary_notice(const Args& args, std::string_view before_path,
                          std::string_view after_path, bool differ);

}  // namespace veltrane
