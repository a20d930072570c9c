#include "diff/solve_stray_terminators.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace diff::solve_stray_terminators {

std::optional<code::NodeId> closed_statement(const code::ASTMetadata& tree, code::NodeId node) {
  const code::ASTNodeMetadata* record = tree.node_metadata.find(node);
  if (!record || record->kind != ";" || !record->children.empty()) return std::nullopt;
  const std::optional<code::NodeId> parent = tree.parents.get(node);
  if (!parent) return std::nullopt;
  const code::ASTNodeMetadata* statement = tree.node_metadata.find(*parent);
  if (!statement || statement->children.size() < 2 || statement->children.back() != node) return std::nullopt;
  return parent;
}

namespace {

// Every ";" that closes a statement, with that statement: a leaf last child
// sits at the end of its parent's preorder span, so one pass finds them all.
code::NodeMap<code::NodeId> closed_statements(const code::ASTMetadata& tree) {
  code::NodeMap<code::NodeId> out;
  if (!tree.index) return out;
  const auto records = tree.node_metadata.values();
  for (std::uint32_t at = 0; at < records.size(); ++at) {
    const code::ASTNodeMetadata& statement = records[at];
    if (statement.children.size() < 2) continue;
    const std::uint32_t last = at + tree.subtree_sizes.by_preorder(at) - 1;
    const code::ASTNodeMetadata& end = records[last];
    if (end.kind != ";" || !end.children.empty()) continue;
    const code::NodeId id = tree.index->id_at(last);
    if (id == statement.children.back()) out.emplace(id, tree.index->id_at(at));
  }
  return out;
}

}  // namespace

void solve(const code::ASTMetadata& before, const code::ASTMetadata& after, ASTDiff& diff) {
  constexpr std::uint32_t kLast = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::pair<std::pair<std::uint32_t, std::uint32_t>, code::NodePair>> stray;
  const code::NodeMap<code::NodeId> before_closed = closed_statements(before);
  if (before_closed.empty()) return;
  const code::NodeMap<code::NodeId> after_closed = closed_statements(after);
  for (const auto& [key, mapping] : diff.mappings) {
    const auto [b, a] = key;
    if (b == 0 || a == 0) continue;
    const auto sb = before_closed.find(b);
    if (sb == before_closed.end()) continue;
    const auto sa = after_closed.find(a);
    if (sa == after_closed.end() || diff.before_to_after.get(sb->second) == sa->second) continue;
    stray.push_back({{before.preorder_of(b).value_or(kLast), after.preorder_of(a).value_or(kLast)}, key});
  }
  std::sort(stray.begin(), stray.end());
  for (const auto& [order, key] : stray) diff.remove_match_mapping(key.first, key.second);
}

}  // namespace diff::solve_stray_terminators
