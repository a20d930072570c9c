#include "diff/apted/common/resolve.h"

#include <algorithm>

#include "common/panic.h"
#include "diff/apted/common/cost_model.h"

namespace diff::apted::common::resolve {

namespace {

ContainmentKey key_of(NodeId node, const code::NodeMap<std::vector<NodeId>>& targets,
                      const std::vector<std::uint32_t>& positions,
                      const std::vector<std::uint32_t>& other_positions,
                      const code::ASTMetadata* tree) {
  ContainmentKey key;
  if (auto it = targets.find(node); it != targets.end()) key.targets = &it->second;
  if (positions.empty() && other_positions.empty()) return key;
  const code::ASTNodeMetadata* record = tree ? tree->node_metadata.find(node) : nullptr;
  if (!record) return key;
  key.has_position = true;
  key.position = static_cast<std::uint64_t>(
      std::lower_bound(positions.begin(), positions.end(), record->preorder_index) -
      positions.begin());
  return key;
}

// Whether every target climbs up to `root` through `parents`.
bool all_inside(const std::vector<NodeId>* targets, NodeId root, const code::ParentTable& parents) {
  if (!targets) return true;
  for (NodeId node : *targets) {
    if (parents.size() == 0) {
      if (node != root) return false;
      continue;
    }
    while (node != root) {
      auto parent = parents.get(node);
      if (!parent) return false;
      node = *parent;
    }
  }
  return true;
}

}  // namespace

ContainmentKey ContainmentCtx::before_key(NodeId node) const {
  return key_of(node, before_targets, before_positions, after_positions, before_tree);
}

ContainmentKey ContainmentCtx::after_key(NodeId node) const {
  return key_of(node, after_targets, after_positions, before_positions, after_tree);
}

std::uint64_t ContainmentCtx::adjust_keyed(const code::ParentTable& before_parents,
                                           const code::ParentTable& after_parents, NodeId before,
                                           NodeId after, const ContainmentKey& before_key,
                                           const ContainmentKey& after_key,
                                           std::uint64_t cost) const {
  if (cost > 2) return cost;
  if (!all_inside(before_key.targets, after, after_parents)) return kRenameProhibitive;
  if (!all_inside(after_key.targets, before, before_parents)) return kRenameProhibitive;
  if (before_key.has_position && after_key.has_position &&
      before_key.position != after_key.position)
    return kRenameProhibitive;
  return cost;
}

// The engine is here, the strategies around it are not yet; failing loudly
// keeps a caller from taking an untouched diff for a resolved one.
void resolve_forest(std::vector<code::NodeId>, std::vector<code::NodeId>, const code::ASTMetadata&,
                    const code::ASTMetadata&, std::uint32_t, std::string_view, ASTDiff&) {
  ::common::panic("resolve_forest: forest resolution is not built yet");
}

}  // namespace diff::apted::common::resolve
