#include "diff/text/summary.h"

#include <algorithm>

#include "code/metadata.h"
#include "diff/nodes.h"
#include "diff/text/chars.h"

namespace diff::text::summary {

using render_options::RangeMatch;
using render_options::TextOperation;

std::string_view summary_name(DiffSummary summary) {
  switch (summary) {
    case DiffSummary::NoChanges: return "no_changes";
    case DiffSummary::NewFile: return "new_file";
    case DiffSummary::DeletedFile: return "deleted_file";
    case DiffSummary::WhitespaceOnly: return "whitespace_only";
    case DiffSummary::CommentOnly: return "comment_only";
    case DiffSummary::RefactorMovedOnly: return "refactor_moved_only";
  }
  return "no_changes";
}

std::string_view summary_sentence(DiffSummary summary) {
  switch (summary) {
    case DiffSummary::NoChanges: return "No changes - files are identical";
    case DiffSummary::NewFile: return "New file - everything inserted";
    case DiffSummary::DeletedFile: return "Deleted file - everything removed";
    case DiffSummary::WhitespaceOnly: return "Whitespace changes only";
    case DiffSummary::CommentOnly: return "Comment changes only";
    case DiffSummary::RefactorMovedOnly: return "Refactor - code moved, no content changes";
  }
  return "";
}

bool whitespace_stripped_equal(std::string_view a, std::string_view b) {
  // Walks both texts in step, skipping whitespace, so nothing is copied.
  std::size_t i = 0;
  std::size_t j = 0;
  for (;;) {
    DecodedChar ca{0, 0};
    while (i < a.size() && is_whitespace((ca = decode_char(a, i)).code)) i += ca.length;
    DecodedChar cb{0, 0};
    while (j < b.size() && is_whitespace((cb = decode_char(b, j)).code)) j += cb.length;
    if (i >= a.size() || j >= b.size()) return i >= a.size() && j >= b.size();
    if (ca.length != cb.length || a.compare(i, ca.length, b, j, cb.length) != 0) return false;
    i += ca.length;
    j += cb.length;
  }
}

std::optional<DiffSummary> summarize_diff(std::string_view before, std::string_view after,
                                          std::span<const RangeMatch> before_list,
                                          std::span<const RangeMatch> after_list) {
  if (before == after) return DiffSummary::NoChanges;
  if (whitespace_stripped_equal(before, after)) return DiffSummary::WhitespaceOnly;
  bool identical = false, moves = false, updates = false, inserts = false, deletes = false;
  for (auto list : {before_list, after_list}) {
    for (const RangeMatch& entry : list) {
      switch (entry.operation) {
        case TextOperation::NotYetSet: break;
        case TextOperation::Identical: identical = true; break;
        case TextOperation::Move: moves = true; break;
        case TextOperation::Update: updates = true; break;
        case TextOperation::Insert: inserts = true; break;
        case TextOperation::Delete: deletes = true; break;
      }
    }
  }
  if (inserts && !identical && !moves && !updates && !deletes) return DiffSummary::NewFile;
  if (deletes && !identical && !moves && !updates && !inserts) return DiffSummary::DeletedFile;
  if (moves && !inserts && !updates && !deletes) return DiffSummary::RefactorMovedOnly;
  return std::nullopt;
}

std::vector<TextOperation> line_operations(std::span<const RangeMatch> list, std::size_t rows) {
  std::vector<TextOperation> out(rows, TextOperation::Identical);
  if (rows == 0) return out;
  for (const RangeMatch& entry : list) {
    const auto& r = entry.source;
    if (entry.operation == TextOperation::Identical) continue;
    if (r.start_line == r.end_line && r.start_column == r.end_column) continue;
    const std::size_t stop = std::min(r.end_column > 0 ? r.end_line + 1 : r.end_line, rows);
    for (std::size_t row = r.start_line; row < stop; ++row) out[row] = entry.operation;
  }
  return out;
}

namespace is_comment_only_diff {

bool is_comment_or_inside_comment(code::NodeId node, const code::ASTMetadata& tree) {
  for (std::optional<code::NodeId> at = node; at; at = tree.parents.get(*at)) {
    const code::ASTNodeMetadata* record = tree.node_metadata.find(*at);
    if (record != nullptr && nodes::is_comment(record->kind)) return true;
  }
  return false;
}

}  // namespace is_comment_only_diff

}  // namespace diff::text::summary
