// One-word facts about a finished text diff, and one operation per line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "code/node_id.h"
#include "diff/text/range_match.h"

namespace code {
struct ASTMetadata;
}

namespace diff::text::summary {

enum class DiffSummary : std::uint8_t {
  NoChanges = 0,
  NewFile = 1,
  DeletedFile = 2,
  WhitespaceOnly = 3,
  CommentOnly = 4,
  RefactorMovedOnly = 5,
};

// The name the outputs write: "no_changes", "new_file", ...
std::string_view summary_name(DiffSummary summary);

// The sentence the viewer and the headless outputs show for it.
std::string_view summary_sentence(DiffSummary summary);

// Equal once every White_Space character is removed from both.
bool whitespace_stripped_equal(std::string_view a, std::string_view b);

// None for an ordinary mix of changes; never CommentOnly, which needs the
// syntax trees.
std::optional<DiffSummary> summarize_diff(std::string_view before, std::string_view after,
                                          std::span<const render_options::RangeMatch> before_list,
                                          std::span<const render_options::RangeMatch> after_list);

// One operation per row: Identical unless a non-empty, non-Identical entry
// covers the row (later entries win).
std::vector<render_options::TextOperation> line_operations(
    std::span<const render_options::RangeMatch> list, std::size_t rows);

namespace is_comment_only_diff {

// The node's kind, or the kind of one of its ancestors, is a comment kind.
bool is_comment_or_inside_comment(code::NodeId node, const code::ASTMetadata& tree);

}  // namespace is_comment_only_diff

}  // namespace diff::text::summary
