// The two input files as every non-interactive output sees them: read
// whole, decoded to text where both can be, with their paths and whether
// their bytes differ.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "common/error.h"
#include "diff/text/render_options.h"
#include "tui/job/diff_computation.h"

namespace tui::headless {

struct TextContents {
  std::string before;
  std::string after;
};
struct BinaryContents {
  std::string before;
  std::string after;
};
// Text when both files decode as text, else both files' bytes unchanged.
using PairContents = std::variant<TextContents, BinaryContents>;

struct Pair {
  PairContents contents;
  std::string before_path;  // exactly as given
  std::string after_path;
  // From the raw bytes, so texts that decode alike from different bytes
  // (a byte-order mark, another encoding) still differ.
  bool differ = false;

  // Fails with "Failed to read file {}: {}" naming the first file that
  // cannot be read.
  static common::Result<Pair> read(const std::string& before_path, const std::string& after_path);

  // Diffs a text pair on a "veltrane-diff" thread and waits for it; an
  // internal failure there is raised again here. Display names replace the
  // paths in the result.
  common::Result<job::DiffOutput> diff_and_node_lines(
      const diff::text::render_options::RenderOptions& options, bool want_node_lines,
      std::optional<std::pair<std::string, std::string>> display_names = std::nullopt) &&;
};

}  // namespace tui::headless
