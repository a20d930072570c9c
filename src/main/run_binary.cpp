/*
 * Reports a pair as one whole instead of as text hunks, and gives the exit status for a binary
 * pair. run_binary takes a content comparison from content_diff when it has the full bytes and
 * passes it to write_compared, which write_container_pair shares. write_compared builds the
 * complete output as one string before it writes, so a serialization error leaves standard output
 * untouched. Serialization and write errors go back to the caller, while a failed content
 * comparison only costs the detail.
 */
#include "main/run_binary.h"

#include <fmt/format.h>

#include <cstdio>

#include "main/contained_run.h"
#include "main/pair_paths.h"
#include "main/tagged.h"
#include "tui/headless/printable.h"
#include "tui/headless/write_stdout.h"
#include "tui/json_output.h"
#include "tui/positional.h"

namespace veltrane {

std::optional<diff::content::ContentDiff> content_diff(const Args& args, std::string_view before,
                                                       std::string_view after) {
  using diff::content::container::Lines;
  auto compared = diff::content::diff(before, after, args.mode == Mode::Json ? Lines::Counted : Lines::Listed);
  if (!compared) {
    // The output falls back to what it would be without content; the
    // reason goes where it does not change that output.
    const std::string reason = fmt::format("veltrane: could not compare the content of {}: {}\n",
                                           pair_name(args.paths),
                                           tui::headless::printable(common::join_chain(compared.error())));
    std::fputs(reason.c_str(), stderr);
    std::fflush(stderr);
    return std::nullopt;
  }
  return std::move(*compared);
}

std::string binary_notice(const Args& args, std::string_view before_path,
                          std::string_view after_path, bool differ) {
  using tui::headless::printable_path;
  // The git form names one file, paths[0], and ignores before_path and after_path: with "/tmp/o"
  // and "/tmp/n" as the two sides, the line still reads "Binary file img/x.png differs".
  if (is_git_form(args.paths.size())) {
    return fmt::format("Binary file {} {}\n", printable_path(args.paths[0]),
                       differ ? "differs" : "is unchanged");
  }
  return fmt::format("Binary files {} and {} {}\n", printable_path(before_path),
                     printable_path(after_path), differ ? "differ" : "are identical");
}

namespace {

// The notice of a content comparison, or its JSON document; without one,
// the binary line.
common::Result<void> write_compared(const Args& args, std::string_view before_path,
                                    std::string_view after_path, bool binary, bool differ,
                                    std::optional<diff::content::ContentDiff> content,
                                    const std::optional<std::string>& tag_path) {
  std::string text;
  // JSON output carries neither the record of tag_path nor `differ`; the binary flag and the
  // content, which may be empty, are what it reports.
  if (args.mode == Mode::Json) {
    auto doc = tui::json_output::binary_diff_json(std::string(before_path), std::string(after_path));
    doc.binary = binary;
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
  return {};
}

}  // namespace

common::Result<int> run_binary(const Args& args, std::string_view before_path,
                               std::string_view after_path, std::string_view before,
                               std::string_view after, const std::optional<std::string>& tag_path,
                               bool differ, bool whole) {
  std::optional<diff::content::ContentDiff> content;
  // Without the whole bytes the content stays empty, so outside JSON the plain binary line is
  // written from `differ` alone.
  if (whole) content = content_diff(args, before, after);
  auto written = write_compared(args, before_path, after_path, true, differ, std::move(content), tag_path);
  if (!written) return std::unexpected(std::move(written.error()));
  // The status follows `differ`, not what the content comparison found, and is reached only once
  // the output is written.
  return diff_status(args, differ);
}

common::Result<void> write_container_pair(const Args& args, std::string_view before_path,
                                          std::string_view after_path,
                                          diff::content::ContentDiff content,
                                          const std::optional<std::string>& tag_path) {
  // `differ` is passed as true but has no effect here: write_compared reads it only for the binary
  // line, which needs an empty content.
  return write_compared(args, before_path, after_path, false, true, std::move(content), tag_path);
}

}  // namespace veltrane
