#include "diff/hash_tree_matching_positions.h"

#include <algorithm>
#include <iterator>

namespace diff::hash_tree_matching {

std::int64_t shift_at(const ShiftMap& shifts, std::uint64_t position) {
  auto it = shifts.upper_bound(position);
  if (it == shifts.begin()) return 0;
  return std::prev(it)->second;
}

namespace {

// key + offset in two's complement, as a signed value.
std::int64_t target_of(std::uint64_t key, std::int64_t offset) {
  return static_cast<std::int64_t>(key + static_cast<std::uint64_t>(offset));
}

}  // namespace

ShiftTargets::ShiftTargets(const ShiftMap& shifts) {
  for (const auto& [key, offset] : shifts) insert(key, offset);
}

void ShiftTargets::insert(std::uint64_t key, std::int64_t offset) {
  std::int64_t target = target_of(key, offset);
  auto it = frontier_.upper_bound(target);
  if (it != frontier_.begin() && std::prev(it)->second.key >= key) return;
  // Entries reaching at least as far with a smaller key can never win again.
  it = frontier_.lower_bound(target);
  while (it != frontier_.end() && it->second.key <= key) it = frontier_.erase(it);
  frontier_.emplace_hint(it, target, Entry{key, offset});
}

std::int64_t ShiftTargets::offset_reaching(std::int64_t position) const {
  auto it = frontier_.upper_bound(position);
  if (it == frontier_.begin()) return 0;
  return std::prev(it)->second.offset;
}

KindIndex KindIndex::build(const code::ASTMetadata& metadata) {
  KindIndex index;
  for (const auto& [id, node] : metadata.node_metadata)
    index.by_kind[node.kind].push_back({node.start_byte, node.preorder_index, id});
  // Preorder already gives this order; sorting keeps the index right for
  // trees whose start bytes are not monotone in preorder.
  auto less = [](const KindEntry& x, const KindEntry& y) {
    return std::pair(x.start_byte, x.preorder_index) < std::pair(y.start_byte, y.preorder_index);
  };
  for (auto& [kind, entries] : index.by_kind) {
    if (!std::is_sorted(entries.begin(), entries.end(), less))
      std::sort(entries.begin(), entries.end(), less);
  }
  return index;
}

std::optional<NodeId> nearest_of_kind(const KindIndex& index, std::string_view kind,
                                      std::int64_t position) {
  auto found = index.by_kind.find(kind);
  if (found == index.by_kind.end()) return std::nullopt;
  const std::vector<KindEntry>& entries = found->second;
  std::uint64_t p = position < 0 ? 0 : static_cast<std::uint64_t>(position);
  // First entry starting after p; the one before it is the predecessor.
  auto succ =
      std::upper_bound(entries.begin(), entries.end(), p,
                       [](std::uint64_t pos, const KindEntry& e) { return pos < e.start_byte; });
  bool has_pred = succ != entries.begin();
  bool has_succ = succ != entries.end();
  if (!has_pred && !has_succ) return std::nullopt;
  if (!has_pred) return succ->id;
  auto pred = std::prev(succ);
  if (!has_succ) return pred->id;
  std::uint64_t to_succ = succ->start_byte - p;
  std::uint64_t to_pred = p - pred->start_byte;
  return to_succ < to_pred ? succ->id : pred->id;
}

}  // namespace diff::hash_tree_matching
