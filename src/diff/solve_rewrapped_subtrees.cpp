/*
 * Retags identical pairs whose after node has only gained new ancestors. solve collects the pairs,
 * tests them against the shared diff and writes the tags once the scan has returned, so the scan
 * itself only reads. rewrapped climbs from the after node through unpaired ancestors until it
 * meets the partner of the old parent, and siblings_fit checks what hangs beside the path at each
 * step.
 */
#include "diff/solve_rewrapped_subtrees.h"

#include <optional>
#include <vector>

#include "diff/parallel_scan.h"

namespace diff::solve_rewrapped_subtrees {

namespace {

// Wrappers deeper than this are not taken for a wrapping.
constexpr int kMaxWrappers = 5;

bool subtree_has_paired(TSNode root, const DirectionMap& after_to_before) {
  std::vector<TSNode> stack{root};
  while (!stack.empty()) {
    TSNode node = stack.back();
    stack.pop_back();
    if (after_to_before.is_paired(code::node_id(node))) return true;
    const std::uint32_t n = ts_node_child_count(node);
    for (std::uint32_t i = 0; i < n; ++i) stack.push_back(ts_node_child(node, i));
  }
  return false;
}

// What else hangs under a wrapper must be new, or come from the before
// node's own siblings; leaves (braces, keywords) are not looked at.
bool siblings_fit(TSNode wrapper, NodeId on_path, NodeId before_parent, const code::ASTMetadata& before_meta,
                  const DirectionMap& after_to_before) {
  const std::uint32_t n = ts_node_child_count(wrapper);
  for (std::uint32_t i = 0; i < n; ++i) {
    TSNode child = ts_node_child(wrapper, i);
    const NodeId id = code::node_id(child);
    if (id == on_path || ts_node_child_count(child) == 0) continue;
    if (const auto partner = after_to_before.get(id); partner && *partner != 0) {
      // An unpaired child may still hold a paired node deeper down; a single one, even a token,
      // rules the wrapper out.
      if (before_meta.parents.get(*partner) != before_parent) return false;
    } else if (subtree_has_paired(child, after_to_before)) {
      return false;
    }
  }
  return true;
}

bool rewrapped(NodeId b, NodeId a, const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta,
               const NodeCache& cache, const DirectionMap& after_to_before) {
  auto bn = cache.before.find(b);
  auto an = cache.after.find(a);
  if (!bn || !an) return false;
  const TSPoint sb = ts_node_start_point(*bn);
  const TSPoint sa = ts_node_start_point(*an);
  if (sb.row == sa.row && sb.column == sa.column) return false;
  if (ts_node_child_count(*bn) == 0) return false;
  const auto pb = before_meta.parents.get(b);
  if (!pb) return false;

  NodeId x = a;
  // For `a();` put inside `if (c) { }`, level 0 is the block, level 1 the if and level 2 the old
  // body, which ends the climb. Level 5 can still be that end, so five wrappers pass and six fail.
  for (int level = 0; level <= kMaxWrappers; ++level) {
    const auto y = after_meta.parents.get(x);
    if (!y) return false;
    auto yn = cache.after.find(*y);
    if (!yn) return false;
    bool anchor = false;
    if (const auto z = after_to_before.get(*y); z && *z != 0) {
      // At level 0 the direct parent is itself paired, so nothing was wrapped. Higher up, only the
      // old parent's partner will do.
      if (level == 0 || *z != *pb) return false;
      anchor = true;
    } else if (!after_meta.parents.get(*y)) {
      // An unpaired after root stands in for the old parent only if that parent was the root of
      // its own tree.
      if (level == 0 || before_meta.parents.get(*pb)) return false;
      anchor = true;
    }
    // Runs before the anchor returns, because the anchor's other children have to fit too.
    if (!siblings_fit(*yn, x, *pb, before_meta, after_to_before)) return false;
    if (anchor) return true;
    x = *y;
  }
  return false;
}

}  // namespace

void solve(const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta, const NodeCache& cache,
           ASTDiff& diff) {
  std::vector<code::NodePair> identical;
  for (const auto& [key, mapping] : diff.mappings)
    if (mapping.kind == MappingKind::Identical) identical.push_back(key);
  const std::vector<code::NodePair> marked =
      parallel_scan::filter<code::NodePair>(identical, [&](const code::NodePair& key) {
        return rewrapped(key.first, key.second, before_meta, after_meta, cache, diff.after_to_before);
      });
  for (const code::NodePair& key : marked) diff.mappings.at(key).origin.tag = MappingOrigin::Tag::RewrappedSubtrees;
}

}  // namespace diff::solve_rewrapped_subtrees
