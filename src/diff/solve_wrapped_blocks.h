// Statements wrapped in a new construct (an if, a loop, a try): the old
// block's statements now sit in an inner block, while an outer block of the
// same kind stands where the old one stood. The matchers tend to pair the
// old block with the inner one, so its braces seem to move inward; this
// re-points the old block and its braces to the outer block.
#pragma once

#include <optional>
#include <utility>

#include "code/metadata.h"
#include "diff/ast_diff.h"

namespace diff::solve_wrapped_blocks {

// What the pass reads of the diff and both trees.
class View {
 public:
  View(const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta, const ASTDiff& diff)
      : before_(before_meta), after_(after_meta), diff_(diff) {}

  // The after node has a non-zero partner.
  bool wrapped_is_paired(NodeId after) const { return diff_.after_to_before.is_paired(after); }
  // First and last child of a node with at least two children, both leaves.
  static std::optional<std::pair<NodeId, NodeId>> delimiters(const code::ASTMetadata& meta, NodeId node);
  // Equal kind and text.
  bool same_token(NodeId before, NodeId after) const;
  // The before node's non-zero partner.
  std::optional<NodeId> partner_of_kept(NodeId before) const;

 private:
  const code::ASTMetadata& before_;
  const code::ASTMetadata& after_;
  const ASTDiff& diff_;
};

// The inner block and its braces are left undecided for the final sweep;
// the statements inside keep their pairs.
void solve(const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta, ASTDiff& diff);

}  // namespace diff::solve_wrapped_blocks
