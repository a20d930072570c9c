/*
 * Walks one side's tree depth first with an explicit stack, noting whether a change was seen and
 * whether it lay in a comment. comment_only then joins the results of two such scans, one for each
 * side.
 */
#include "diff/text/comment_only_scan.h"

#include <vector>

#include "diff/text/node_class.h"
#include "diff/text/summary.h"

namespace diff::text::summary::is_comment_only_diff {

Scan scan(TSNode root, const ASTDiff& diff, const NodeCache& cache, const code::ASTMetadata& meta,
          std::string_view text, std::string_view other_text, const code::NodeSet* reordered) {
  Scan out;
  std::vector<TSNode> stack = {root};
  while (!stack.empty()) {
    const TSNode node = stack.back();
    stack.pop_back();
    const code::NodeId id = code::node_id(node);
    // A reordered node counts even if it is classified Matched below; that only keeps the walk out
    // of its children.
    bool changed = reordered != nullptr && reordered->contains(id);
    bool descend = true;
    if (const auto mapping = diff.mapping_for_node(id)) {
      using Kind = NodeClass::Kind;
      switch (classify_node(node, mapping->first, mapping->second.kind, cache, text, other_text).kind) {
        case Kind::Matched: descend = false; break;
        case Kind::Descend: break;
        case Kind::OwnTextChanged: changed = true; descend = false; break;
        case Kind::EdgeLeaf:
        case Kind::EdgeInner:
        case Kind::Rewritten:
        case Kind::GapsChanged: changed = true; break;
      }
    }
    if (changed) {
      out.saw_change = true;
      if (!is_comment_or_inside_comment(id, meta)) out.all_in_comments = false;
      // Nothing further can change the answer.
      if (!out.all_in_comments) return out;
    }
    if (!descend) continue;
    const std::vector<TSNode> children = children_of(node);
    // Pushed in reverse, so the first child is popped first and nodes are visited in text order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

bool comment_only(const Scan& before, const Scan& after) {
  // all_in_comments starts true, so without this check two sides without changes would pass as
  // comment-only.
  if (!before.saw_change && !after.saw_change) return false;
  return (!before.saw_change || before.all_in_comments) && (!after.saw_change || after.all_in_comments);
}

}  // namespace diff::text::summary::is_comment_only_diff
