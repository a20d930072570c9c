#include "diff/ast_diff.h"

#include <algorithm>

#include "common/panic.h"

namespace diff {

std::size_t DirectionMap::paired_count() const {
  std::size_t n = 0;
  for (const auto& [id, partner] : nodes())
    if (partner != 0) ++n;
  return n;
}

void ASTDiff::add_mapping(NodeId before, NodeId after, ASTMapping mapping) {
  mappings.insert_or_assign(code::NodePair{before, after}, mapping);
  before_to_after.set(before, after);
  after_to_before.set(after, before);
}

void ASTDiff::remove_match_mapping(NodeId before, NodeId after) {
  mappings.erase(code::NodePair{before, after});
  before_to_after.erase(before);
  after_to_before.erase(after);
}

void ASTDiff::remove_delete_mapping(NodeId before) {
  mappings.erase(code::NodePair{before, 0});
  before_to_after.erase(before);
}

void ASTDiff::remove_insert_mapping(NodeId after) {
  mappings.erase(code::NodePair{0, after});
  after_to_before.erase(after);
}

void ASTDiff::add_group(std::span<const NodeId> before, std::span<const NodeId> after,
                        ASTMapping mapping) {
  if (before.empty() || after.empty()) common::panic("a group needs members on both sides");
  const std::size_t g = groups.size();
  const std::size_t shared = std::min(before.size(), after.size());
  for (std::size_t i = 0; i < shared; ++i) add_mapping(before[i], after[i], mapping);
  for (std::size_t i = shared; i < before.size(); ++i) {
    mappings.insert_or_assign(code::NodePair{before[i], after.back()}, mapping);
    before_to_after.set(before[i], after.back());
  }
  for (std::size_t i = shared; i < after.size(); ++i) {
    mappings.insert_or_assign(code::NodePair{before.back(), after[i]}, mapping);
    after_to_before.set(after[i], before.back());
  }
  for (NodeId b : before) before_group.insert_or_assign(b, g);
  for (NodeId a : after) after_group.insert_or_assign(a, g);
  groups.push_back(NodeGroup{{before.begin(), before.end()}, {after.begin(), after.end()}});
}

std::optional<std::pair<NodeId, ASTMapping>> ASTDiff::mapping_for_node(NodeId id) const {
  if (auto partner = before_to_after.get(id)) {
    auto it = mappings.find(code::NodePair{id, *partner});
    if (it != mappings.end()) return std::pair{*partner, it->second};
  }
  if (auto partner = after_to_before.get(id)) {
    auto it = mappings.find(code::NodePair{*partner, id});
    if (it != mappings.end()) return std::pair{*partner, it->second};
  }
  return std::nullopt;
}

}  // namespace diff
