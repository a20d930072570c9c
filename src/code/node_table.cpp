#include "code/node_table.h"

#include <algorithm>

namespace code {

NodeIndex::NodeIndex(std::vector<NodeId> ids_in_preorder) : ids_(std::move(ids_in_preorder)) {
  positions_.reserve(ids_.size());
  for (std::size_t i = 0; i < ids_.size(); ++i) {
    bool fresh = positions_.emplace(ids_[i], static_cast<std::uint32_t>(i)).second;
    common::check(fresh, "node id listed twice in one tree");
  }
}

HashIndex::HashIndex(std::span<const NodeId> ids, std::span<const std::uint64_t> hashes) {
  const std::size_t n = std::min(ids.size(), hashes.size());
  // Count each group, then lay the groups out one after another. Reserving
  // for n keys keeps the slots put, so each node remembers its group's slot
  // instead of looking it up twice.
  groups_.reserve(n);
  std::vector<std::pair<std::uint32_t, std::uint32_t>*> slot(n);
  for (std::size_t i = n; i-- > 0;) {
    auto& range = groups_[hashes[i]];
    ++range.second;
    slot[i] = &range;
  }
  std::uint32_t offset = 0;
  for (auto& [hash, range] : groups_) {
    range.first = offset;
    offset += range.second;
    range.second = 0;
  }
  ids_.resize(n);
  for (std::size_t i = n; i-- > 0;) ids_[slot[i]->first + slot[i]->second++] = ids[i];
}

}  // namespace code
