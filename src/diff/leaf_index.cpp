/*
 * Scans the tree once, on the first question, then answers from the map; an unknown pair gives an
 * empty span.
 */
#include "diff/leaf_index.h"

namespace diff {

std::span<const code::NodeId> LeafIndex::leaves(std::string_view kind, std::string_view text) const {
  if (!built_) {
    for (const auto& [id, record] : tree_.node_metadata)
      if (record.children.empty()) leaves_[{record.kind, record.text}].push_back(id);
    built_ = true;
  }
  auto it = leaves_.find(std::pair{kind, text});
  if (it == leaves_.end()) return {};
  return it->second;
}

}  // namespace diff
