/*
 * Dissolves pairs of ";" leaves whose statements are not each other's partners. solve maps each
 * closing ";" to its statement in both trees, then checks the pairs in the diff against the two
 * tables. Offending pairs are gathered first and removed after the scan, so diff.mappings does not
 * change while it is iterated.
 */
#include "diff/solve_stray_terminators.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "diff/parallel_sides.h"

namespace diff::solve_stray_terminators {

code::NodeMap<code::NodeId> closed_statements(const code::ASTMetadata& tree) {
  // A statement's last child, when a leaf, is the last node of its subtree
  // in preorder: the tables are read in order, without a lookup per node.
  code::NodeMap<code::NodeId> closing;
  const auto n = static_cast<std::uint32_t>(tree.node_count());
  for (std::uint32_t p = 0; p < n; ++p) {
    const code::ASTNodeMetadata& statement = tree.node_metadata.by_preorder(p);
    if (statement.children.size() < 2) continue;
    // A statement at preorder 4 with a subtree of 3 nodes spans 4 to 6, so its last node is 6.
    const std::uint32_t last = p + tree.subtree_sizes.by_preorder(p) - 1;
    const code::ASTNodeMetadata& record = tree.node_metadata.by_preorder(last);
    // The id check rejects a ";" that ends the subtree but sits deeper, as part of a nested
    // statement.
    if (record.kind == ";" && record.children.empty() && tree.index->id_at(last) == statement.children.back())
      closing.emplace(statement.children.back(), tree.index->id_at(p));
  }
  return closing;
}

void solve(const code::ASTMetadata& before, const code::ASTMetadata& after, ASTDiff& diff) {
  constexpr std::uint32_t kLast = std::numeric_limits<std::uint32_t>::max();
  const auto [before_closing, after_closing] =
      parallel_tree_walks(before.node_count(), after.node_count(), [&] { return closed_statements(before); },
                          [&] { return closed_statements(after); });
  if (before_closing.empty()) return;
  std::vector<std::pair<std::pair<std::uint32_t, std::uint32_t>, code::NodePair>> stray;
  for (const auto& [key, mapping] : diff.mappings) {
    const auto [b, a] = key;
    if (b == 0 || a == 0) continue;
    const auto sb = before_closing.find(b);
    if (sb == before_closing.end()) continue;
    const auto sa = after_closing.find(a);
    // A statement with no partner at all also fails this comparison, so its ";" is freed too.
    if (sa == after_closing.end() || diff.before_to_after.get(sb->second) == sa->second) continue;
    stray.push_back({{before.preorder_of(b).value_or(kLast), after.preorder_of(a).value_or(kLast)}, key});
  }
  std::sort(stray.begin(), stray.end());
  for (const auto& [order, key] : stray) diff.remove_match_mapping(key.first, key.second);
}

}  // namespace diff::solve_stray_terminators
