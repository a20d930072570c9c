#include "main/run_binary.h"

#include <fmt/format.h>

#include "main/contained_run.h"
#include "main/pair_paths.h"
#include "main/tagged.h"
#include "tui/headless/printable.h"
#include "tui/headless/write_stdout.h"
#include "tui/json_output.h"
#include "tui/positional.h"

namespace veltrane {

std::optional<diff::content::ContentDiff> content_diff(std::string_view before, std::string_view after) {
  auto compared = diff::content::diff(before, after);
  if (!compared) return std::nullopt;
  return std::move(*compared);
}

std::string binary_notice(const Args& args, std::string_view before_path,
                          std::string_view after_path, bool differ) {
  using tui::headless::printable_path;
  if (is_git_form(args.paths.size())) {
    return fmt::format("Binary file {} {}\n", printable_path(args.paths[0]),
                       differ ? "differs" : "is unchanged");
  }
  return fmt::format("Binary files {} and {} {}\n", printable_path(before_path),
                     printable_path(after_path), differ ? "differ" : "are identical");
}

common::Result<int> run_binary(const Args& args, std::string_view before_path,
                               std::string_view after_path, std::string_view before,
                               std::string_view after, const std::optional<std::string>& tag_path,
                               bool differ, bool whole) {
  std::optional<diff::content::ContentDiff> content;
  if (whole) content = content_diff(before, after);
  std::string text;
  if (args.mode == Mode::Json) {
    auto doc = tui::json_output::binary_diff_json(std::string(before_path), std::string(after_path));
    doc.set_content(std::move(content));
    auto json = tui::json_output::serialize(doc);
    if (!json) return common::fail(std::move(json.error()));
    text = std::move(*json);
  } else if (content) {
    text = tagged(tui::positional::content_notice(args.paths, before_path, after_path, *content), tag_path);
  } else {
    text = tagged(binary_notice(args, before_path, after_path, differ), tag_path);
  }
  if (auto written = tui::headless::write_stdout(text); !written) {
    return common::fail(std::move(written.error()));
  }
  return diff_status(args, differ);
}

}  // namespace veltrane
