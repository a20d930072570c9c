#include "diff/leaf_index.h"

namespace diff {

LeafIndex::LeafIndex(const code::ASTMetadata& tree) {
  for (const auto& [id, record] : tree.node_metadata)
    if (record.children.empty()) leaves_[{record.kind, record.text}].push_back(id);
}

std::span<const code::NodeId> LeafIndex::leaves(std::string_view kind, std::string_view text) const {
  auto it = leaves_.find(std::pair{kind, text});
  if (it == leaves_.end()) return {};
  return it->second;
}

}  // namespace diff
