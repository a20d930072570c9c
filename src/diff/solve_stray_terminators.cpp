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

void solve(const code::ASTMetadata& before, const code::ASTMetadata& after, ASTDiff& diff) {
  constexpr std::uint32_t kLast = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::pair<std::pair<std::uint32_t, std::uint32_t>, code::NodePair>> stray;
  // Terminators are few: finding them first spares a lookup per mapping.
  code::NodeSet terminators;
  for (const auto& [id, record] : before.node_metadata)
    if (record.kind == ";" && record.children.empty()) terminators.insert(id);
  if (terminators.empty()) return;
  for (const auto& [key, mapping] : diff.mappings) {
    const auto [b, a] = key;
    if (b == 0 || a == 0 || !terminators.contains(b)) continue;
    const std::optional<code::NodeId> sb = closed_statement(before, b);
    if (!sb) continue;
    const std::optional<code::NodeId> sa = closed_statement(after, a);
    if (!sa || diff.before_to_after.get(*sb) == sa) continue;
    stray.push_back({{before.preorder_of(b).value_or(kLast), after.preorder_of(a).value_or(kLast)}, key});
  }
  std::sort(stray.begin(), stray.end());
  for (const auto& [order, key] : stray) diff.remove_match_mapping(key.first, key.second);
}

}  // namespace diff::solve_stray_terminators
