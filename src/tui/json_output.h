// The JSON document of `--mode json`: both sides with their hunks, the
// summary and the large-residual flag, for editor integrations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "code/language.h"
#include "common/error.h"
#include "diff/content/content_diff.h"
#include "diff/text/range_match.h"
#include "diff/text/render_options.h"
#include "diff/text/summary.h"
#include "tui/actions/diff_session_data.h"
#include "tui/headless/painted_ranges.h"
#include "tui/headless/pair.h"
#include "tui/headless/shown_tree.h"

namespace tui::json_output {

enum class HunkOperation : std::uint8_t { Insert, Delete, Update, Move };

// Rows 0-based, columns byte offsets within the row, end exclusive.
struct JsonRange {
  std::size_t start_row = 0;
  std::size_t start_column = 0;
  std::size_t end_row = 0;
  std::size_t end_column = 0;
  friend bool operator==(const JsonRange&, const JsonRange&) = default;
};

struct JsonHunk {
  HunkOperation operation = HunkOperation::Update;
  JsonRange range;
  std::optional<JsonRange> move_target;     // moves only
  std::optional<std::size_t> reference_line;  // first row of the enclosing unit
  friend bool operator==(const JsonHunk&, const JsonHunk&) = default;
};

struct JsonSide {
  std::string path;  // raw bytes; must be UTF-8 to serialise
  std::optional<code::Language> language;
  std::optional<std::string> encoding;  // set for UTF-16 and UTF-32 files only
  std::vector<JsonHunk> hunks;
};

struct JsonDiff {
  JsonSide before;
  JsonSide after;
  bool large_residual = false;
  std::optional<diff::text::summary::DiffSummary> summary;
  bool binary = false;
  std::optional<diff::picture::PictureDiff> picture;  // a copy of a picture content diff
  std::optional<diff::content::ContentDiff> content;

  // Sets `content`, and `picture` when it is a picture comparison.
  void set_content(std::optional<diff::content::ContentDiff> diff);
};

// The document at two-space indent, with a final line feed; fails only for
// a path that is not UTF-8.
common::Result<std::string> serialize(const JsonDiff& diff);

// Hunks of one side's (filtered) ranges; `reference_line` maps a start row
// to the first row of its enclosing unit, when the side parsed.
using ReferenceLine = std::function<std::optional<std::size_t>(std::size_t row)>;
std::vector<JsonHunk> hunks_of(std::span<const diff::text::render_options::RangeMatch> ranges,
                               const ReferenceLine& reference_line = {});

// The byte-order mark among a file's first four bytes, by name.
std::optional<std::string> encoding_of_file(const std::string& path);

// One side of a text pair: language as the diff found it (without
// `known`, from path and content), hunks with reference lines, encoding
// from the file itself.
JsonSide build_side(std::string_view text, std::string path,
                    std::span<const diff::text::render_options::RangeMatch> ranges,
                    const std::optional<headless::ParsedSide>& known = std::nullopt);

// The document of a finished diff (range lists already filtered); its
// summary judged as the stacked layout's summary line is. `parsed`: the
// diff's trees, looked up for reference lines instead of parsing again
// where they match.
JsonDiff document(const actions::DiffSessionData& data, bool large_residual,
                  const headless::OriginalTexts* originals = nullptr, headless::ParsedSides parsed = {});

// Diffs a text pair into its serialized document.
common::Result<std::string> text_of(headless::Pair pair,
                                    const diff::text::render_options::RenderOptions& options,
                                    std::optional<diff::content::ContentDiff> content = std::nullopt);

// Diffs a text pair and writes its document to standard output; returns
// whether the two files' bytes differ.
common::Result<bool> run(headless::Pair pair, const diff::text::render_options::RenderOptions& options,
                         std::optional<diff::content::ContentDiff> content = std::nullopt);

// A binary pair: each side its path and the language its name implies.
JsonDiff binary_diff_json(std::string before_path, std::string after_path);

}  // namespace tui::json_output
