// Whether every change of a tree diff lies in comments, judged one side at
// a time from that side's tree.
#pragma once

#include <string_view>

#include <tree_sitter/api.h>

#include "code/metadata.h"
#include "code/node_id.h"
#include "diff/ast_diff.h"
#include "diff/node_cache.h"

namespace diff::text::summary::is_comment_only_diff {

struct Scan {
  bool saw_change = false;
  // True when nothing was seen.
  bool all_in_comments = true;
  friend bool operator==(const Scan&, const Scan&) = default;
};

// Walks the side's tree from `root`: unmapped nodes are descended into,
// mapped ones classified as the range walk classifies them. A node in
// `reordered` (this side's nodes that changed place among their siblings)
// is a change, even when it kept its text.
Scan scan(TSNode root, const ASTDiff& diff, const NodeCache& cache, const code::ASTMetadata& meta,
          std::string_view text, std::string_view other_text,
          const code::NodeSet* reordered = nullptr);

// Comment-only: some side saw a change, and every side that did saw only
// changes in comments.
bool comment_only(const Scan& before, const Scan& after);

}  // namespace diff::text::summary::is_comment_only_diff
