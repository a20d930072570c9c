/*
 * Settles the kind of change in two steps: `summarize_diff` judges texts and ranges, then
 * `summary_kind` corrects its verdict where the ranges or the comment-only flag say otherwise.
 */
#include "tui/headless/summary.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace tui::headless {

namespace {

using diff::text::render_options::RangeMatch;
using diff::text::render_options::TextOperation;
using diff::text::summary::DiffSummary;

bool has_change(std::span<const RangeMatch> ranges) {
  return std::any_of(ranges.begin(), ranges.end(), [](const RangeMatch& m) {
    // An entry with an empty source covers no text on its own side, so it is no evidence of a
    // change there.
    const bool empty = m.source.start_line == m.source.end_line &&
                       m.source.start_column == m.source.end_column;
    return !empty && m.operation != TextOperation::Identical &&
           m.operation != TextOperation::NotYetSet;
  });
}

}  // namespace

std::optional<DiffSummary> summary_kind(const actions::DiffSessionData& data, const OriginalTexts* originals) {
  // Each side falls back to `data` separately, so one original may be missing.
  const std::string_view before =
      originals != nullptr && originals->before ? *originals->before : data.before_contents;
  const std::string_view after =
      originals != nullptr && originals->after ? *originals->after : data.after_contents;
  std::optional<DiffSummary> kind =
      diff::text::summary::summarize_diff(before, after, data.before_ranges, data.after_ranges);
  // Controls kept as one mark (C1 ones, bidirectional ones) still compare
  // equal; the ranges show the change.
  if (kind == DiffSummary::NoChanges && (has_change(data.before_ranges) || has_change(data.after_ranges))) {
    kind.reset();
  }
  // Must follow the reset above, so that a dropped `NoChanges` can still become `CommentOnly`.
  if (data.comment_only && (!kind || *kind == DiffSummary::RefactorMovedOnly)) kind = DiffSummary::CommentOnly;
  return kind;
}

}  // namespace tui::headless
