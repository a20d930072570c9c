#include "code/node_table.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace code {

NodeIndex::NodeIndex(std::vector<NodeId> ids_in_preorder) : ids_(std::move(ids_in_preorder)) {
  if (ids_.empty()) return;
  const auto [low, high] = std::ranges::minmax(ids_);
  NodeId common_bits = 0;
  for (NodeId id : ids_) common_bits |= id - low;
  const unsigned shift = common_bits == 0 ? 0 : std::min(3, std::countr_zero(common_bits));
  // Keys are 32-bit with 0 for an empty slot.
  const NodeId max_key = NodeId{std::numeric_limits<std::uint32_t>::max()} - 1;
  if (((high - low) >> shift) < max_key) {
    base_ = low;
    shift_ = shift;
    low_mask_ = (NodeId{1} << shift) - 1;
    max_key_ = max_key;
    // At most half full, so that a miss ends soon.
    const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(ids_.size() * 2, 16));
    slot_mask_ = capacity - 1;
    run_shift_ = 64 - (static_cast<unsigned>(std::countr_zero(capacity)) - 3);
    slots_.resize(capacity);
    for (std::size_t i = 0; i < ids_.size(); ++i) {
      const std::uint32_t key = static_cast<std::uint32_t>((ids_[i] - base_) >> shift_) + 1;
      std::size_t at = slot_of(key);
      while (slots_[at].key != 0) {
        common::check(slots_[at].key != key, "node id listed twice in one tree");
        at = (at + 1) & slot_mask_;
      }
      slots_[at] = {key, static_cast<std::uint32_t>(i)};
    }
    return;
  }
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
  // Sized for every node while slots had to stay put; the index lives as
  // long as the metadata, and trees repeat their leaves a lot.
  groups_.rehash(0);
}

}  // namespace code
