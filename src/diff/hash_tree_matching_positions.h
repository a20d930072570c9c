// Position lookups of the hash matcher: the offset learned from earlier
// matches at a byte position, and the node of a kind nearest to a position.
#pragma once

#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "code/metadata.h"
#include "code/node_id.h"

namespace diff::hash_tree_matching {

using code::NodeId;

// Before-side byte position -> after position minus before position, as
// recorded by matched pairs.
using ShiftMap = std::map<std::uint64_t, std::int64_t>;

// The offset of the greatest key not above `position`; 0 when none is.
std::int64_t shift_at(const ShiftMap& shifts, std::uint64_t position);

// Answers the backward question "which entry has the greatest key among
// those whose key + offset (compared as signed 64-bit) is at most x" in
// logarithmic time instead of a scan over the whole map. It must see every
// insertion into the map it mirrors.
class ShiftTargets {
 public:
  ShiftTargets() = default;
  explicit ShiftTargets(const ShiftMap& shifts);

  void insert(std::uint64_t key, std::int64_t offset);
  // That entry's offset; 0 when no entry qualifies.
  std::int64_t offset_reaching(std::int64_t position) const;

 private:
  struct Entry {
    std::uint64_t key;
    std::int64_t offset;
  };
  // Only entries no other entry dominates (reaching no further while having
  // a greater key), by target; keys rise strictly along the map.
  std::map<std::int64_t, Entry> frontier_;
};

struct KindEntry {
  std::uint32_t start_byte = 0;
  std::uint32_t preorder_index = 0;
  NodeId id = 0;
};

// Every node of one tree filed under its kind, each list ordered by
// (start byte, preorder index). Built once; never updated. The kinds are
// the grammar's own strings, so the index may outlive the metadata.
struct KindIndex {
  absl::flat_hash_map<std::string_view, std::vector<KindEntry>> by_kind;

  static KindIndex build(const code::ASTMetadata& metadata);
};

// The node of `kind` nearest to `position` (negative counts as 0): the last
// entry starting at or before it, unless the first entry starting after it
// is strictly closer.
std::optional<NodeId> nearest_of_kind(const KindIndex& index, std::string_view kind,
                                      std::int64_t position);

}  // namespace diff::hash_tree_matching
