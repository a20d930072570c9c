#include "tui/headless/pair.h"

#include <fmt/format.h>

#include "code/code.h"
#include "common/file.h"
#include "common/utf8.h"
#include "diff/diff.h"
#include "tui/headless/printable.h"

namespace tui::headless {

common::Result<Pair> Pair::read(const std::string& before_path, const std::string& after_path) {
  auto before = common::read_file(before_path);
  if (!before) return std::unexpected(std::move(before.error()));
  auto after = common::read_file(after_path);
  if (!after) return std::unexpected(std::move(after.error()));
  Pair pair;
  pair.differ = *before != *after;
  std::optional<std::string> before_text = code::decode_text(*before);
  std::optional<std::string> after_text = code::decode_text(*after);
  if (before_text && after_text) {
    pair.contents = TextContents{std::move(*before_text), std::move(*after_text)};
  } else {
    pair.contents = BinaryContents{std::move(*before), std::move(*after)};
  }
  pair.before_path = before_path;
  pair.after_path = after_path;
  return pair;
}

common::Result<job::DiffOutput> Pair::diff_and_node_lines(
    const diff::text::render_options::RenderOptions& options, bool want_node_lines,
    std::optional<std::pair<std::string, std::string>> display_names) && {
  auto* text = std::get_if<TextContents>(&contents);
  if (text == nullptr) {
    return common::fail(fmt::format("{} and {} are not both text", printable_path(before_path),
                                    printable_path(after_path)));
  }
  job::DecodedJob decoded{before_path, std::move(text->before), after_path, std::move(text->after),
                          options,     want_node_lines,         std::move(display_names)};
  return diff::on_pipeline_stack([&] { return job::compute_diff_of_decoded(std::move(decoded)); });
}

}  // namespace tui::headless
