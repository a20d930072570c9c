// The whole headless text output of one text pair.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "common/error.h"
#include "diff/text/render_options.h"
#include "tui/headless/layout.h"
#include "tui/headless/pair.h"

namespace tui::headless {

// Inputs of more lines than this together get a line patch for the
// side-by-side rows, since their tree diff is too coarse to align by.
inline constexpr std::uint64_t kPatchedRowsMinLines = 2'000'001;

// Whether a run without an annotation patch starts one for the rows: only
// for a side-by-side or automatic layout with a known width.
bool wants_rows_patch(std::uint64_t total_lines, const LayoutRequest& layout, bool annotation_patch);

struct RunOptions {
  bool color = false;
  std::size_t context = 3;
  diff::text::render_options::RenderOptions render;
  // Replace the paths in headers (the names git's form gives).
  std::optional<std::pair<std::string, std::string>> display_names;
  // Present only when annotation records are on: the path they name.
  std::optional<std::string> tag_path;
  LayoutRequest layout;
  // Said instead of "No changes - files are identical" when something
  // beside the contents changed (git's form reports a mode or a rename).
  std::string unchanged_note;
};

// Diffs the pair, prints it side by side or stacked in one write, and
// returns whether the two files' bytes differ.
common::Result<bool> run(Pair pair, const RunOptions& options);

}  // namespace tui::headless
