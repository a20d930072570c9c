#include "diff/ast_diff.h"

#include <algorithm>
#include <utility>

#include "common/panic.h"

namespace diff {

std::size_t DirectionMap::paired_count() const {
  std::size_t n = 0;
  for (const auto& [id, partner] : nodes())
    if (partner != 0) ++n;
  return n;
}

void ASTDiff::add_mapping(NodeId before, NodeId after, ASTMapping mapping) {
  if (journal) journal->push_back({DiffOp::Kind::AddMapping, before, after, mapping, {}});
  mappings.insert_or_assign(code::NodePair{before, after}, mapping);
  before_to_after.set(before, after);
  after_to_before.set(after, before);
}

void ASTDiff::remove_match_mapping(NodeId before, NodeId after) {
  if (journal) journal->push_back({DiffOp::Kind::RemoveMatch, before, after, {}, {}});
  mappings.erase(code::NodePair{before, after});
  before_to_after.erase(before);
  after_to_before.erase(after);
}

void ASTDiff::remove_delete_mapping(NodeId before) {
  if (journal) journal->push_back({DiffOp::Kind::RemoveDelete, before, 0, {}, {}});
  mappings.erase(code::NodePair{before, 0});
  before_to_after.erase(before);
}

void ASTDiff::remove_insert_mapping(NodeId after) {
  if (journal) journal->push_back({DiffOp::Kind::RemoveInsert, 0, after, {}, {}});
  mappings.erase(code::NodePair{0, after});
  after_to_before.erase(after);
}

void ASTDiff::add_group(std::span<const NodeId> before, std::span<const NodeId> after,
                        ASTMapping mapping) {
  if (before.empty() || after.empty()) common::panic("a group needs members on both sides");
  if (journal) {
    journal->push_back({DiffOp::Kind::AddGroup, 0, 0, mapping,
                        NodeGroup{{before.begin(), before.end()}, {after.begin(), after.end()}}});
  }
  // The members' own mappings are part of the group's entry.
  std::vector<DiffOp>* const kept = std::exchange(journal, nullptr);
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
  journal = kept;
}

void ASTDiff::replay(std::span<const DiffOp> ops) {
  for (const DiffOp& op : ops) {
    switch (op.kind) {
      case DiffOp::Kind::AddMapping: add_mapping(op.before, op.after, op.mapping); break;
      case DiffOp::Kind::RemoveMatch: remove_match_mapping(op.before, op.after); break;
      case DiffOp::Kind::RemoveDelete: remove_delete_mapping(op.before); break;
      case DiffOp::Kind::RemoveInsert: remove_insert_mapping(op.after); break;
      case DiffOp::Kind::AddGroup: add_group(op.group.before, op.group.after, op.mapping); break;
    }
  }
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
