// Two files or two texts turned into one finished diff session: read,
// decode and parse both sides, diff them, paint both texts' ranges and make
// the texts safe to show. The viewer and the headless outputs both run it.
// Every entry point works on its own copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "code/code.h"
#include "common/error.h"
#include "diff/text/render_options.h"
#include "tui/actions/diff_session_data.h"
#include "tui/headless/alignment/node_lines.h"

namespace tui::job {

using diff::text::render_options::RenderOptions;

struct DiffOutput {
  actions::DiffSessionData data;
  // Unusually many nodes were left unmatched after the heuristic passes.
  bool large_residual = false;
  // Only when asked for and a tree diff was made.
  std::optional<headless::alignment::NodeLines> node_lines;
  // The sides as the diff parsed them, so that the renderers need not parse
  // them again.
  code::Code before_code;
  code::Code after_code;
  // The languages the files themselves call for, before an empty side
  // borrows the other's; set by compute_diff_of_decoded only.
  std::optional<code::Language> before_language;
  std::optional<code::Language> after_language;
};

// The job of the headless pair's diff thread.
struct DecodedJob {
  std::string before_path;
  std::string before_text;  // decoded UTF-8
  std::string after_path;
  std::string after_text;
  RenderOptions options;
  bool want_node_lines = false;
  // Shown in place of the paths; the paths still pick the languages.
  std::optional<std::pair<std::string, std::string>> display_names;
};

// Reads both files, the before one on a side thread. Runs on the viewer
// job's diff thread.
common::Result<std::pair<actions::DiffSessionData, bool>> compute_diff_with_options(
    const std::string& before_path, const std::string& after_path, const RenderOptions& options);

// Thread body of the headless pair's diff thread.
common::Result<DiffOutput> compute_diff_of_decoded(DecodedJob job);

// Two in-memory texts; the names pick the languages and become the paths.
// Blocks until the diff, run on its own diff thread, is done.
common::Result<std::pair<actions::DiffSessionData, bool>> compute_diff_of_texts(
    std::string_view before_name, std::string_view before_text, std::string_view after_name,
    std::string_view after_text, const RenderOptions& options);

// The core all entry points share; consumes both sides.
common::Result<DiffOutput> diff_parsed(std::string before_path, std::string after_path,
                                       code::Code before, code::Code after,
                                       const RenderOptions& options, bool want_node_lines);

// An empty side without a tree takes the other side's language, so that an
// added or deleted file still gets a tree diff of everything inserted or
// deleted. `other` absent means the other side has no language at all.
void substitute_missing_language(code::Code& side, std::optional<code::Language> other,
                                 std::string_view path);

// A side built from a decoded text: language from name and content (Unknown
// when none), display path = name.
code::Code side_from_text(std::string_view name, std::string_view text);

// Tests only: runs on the diff thread as `diff_parsed` starts, so that a
// test can make it fail there. Empty in normal runs.
void set_diff_probe(std::function<void()> probe);

}  // namespace tui::job
