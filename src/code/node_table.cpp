#include "code/node_table.h"

namespace code {

NodeIndex::NodeIndex(std::vector<NodeId> ids_in_preorder) : ids_(std::move(ids_in_preorder)) {
  positions_.reserve(ids_.size());
  for (std::size_t i = 0; i < ids_.size(); ++i) {
    bool fresh = positions_.emplace(ids_[i], static_cast<std::uint32_t>(i)).second;
    common::check(fresh, "node id listed twice in one tree");
  }
}

HashIndex::HashIndex(std::span<const NodeId> ids, std::span<const std::uint64_t> hashes) {
  std::size_t n = std::min(ids.size(), hashes.size());
  // First count each group, then lay the groups out one after another.
  groups_.reserve(n);
  for (std::size_t i = n; i-- > 0;) ++groups_[hashes[i]].second;
  std::uint32_t offset = 0;
  for (auto& [hash, range] : groups_) {
    range.first = offset;
    offset += range.second;
    range.second = 0;
  }
  ids_.resize(n);
  for (std::size_t i = n; i-- > 0;) {
    auto& range = groups_[hashes[i]];
    ids_[range.first + range.second++] = ids[i];
  }
}

}  // namespace code
