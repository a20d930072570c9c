// Prices of single edits for the tree edit distance and its reconstruction:
// deletes and inserts cost 1, renames 0 (same label), 1 (a plausible edit of
// one construct) or 3 (never cheaper than a delete plus an insert).
#pragma once

#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "code/metadata.h"

namespace diff::apted::common {

using code::NodeId;

inline constexpr std::uint64_t kRenameCheap = 1;
inline constexpr std::uint64_t kRenameProhibitive = 3;
// Renaming a real node into a virtual root (or a node without a record).
inline constexpr std::uint64_t kRenameImpossible = 1'000'000'000;

// The fields of a node record that the rename rule reads, with kind names
// and leaf texts interned so that comparing two keys compares integers.
struct RenKey {
  static constexpr std::uint32_t kNoText = UINT32_MAX;

  std::uint32_t family_bits = 0;
  std::uint8_t is_identifier = 0;
  std::uint64_t own_hash = 0;
  std::uint32_t kind_id = 0;
  std::uint32_t text_id = kNoText;  // leaves only
  std::uint8_t is_leaf = 0;
  std::uint8_t is_named = 0;
  // 2: inner node or non-comment leaf; comment leaves: 1 marker-only, 0 worded.
  std::uint8_t marker_class = 2;

  // The key of a virtual root, which matches nothing real.
  static constexpr RenKey virtual_root() {
    RenKey key;
    key.own_hash = 0;
    key.kind_id = UINT32_MAX;
    key.text_id = kNoText;
    return key;
  }
  friend bool operator==(const RenKey&, const RenKey&) = default;
};

// Dense ids in first-seen order, valid only within one interner.
class RenInterner {
 public:
  RenKey key(const code::ASTNodeMetadata& record);

 private:
  static std::uint32_t intern(absl::flat_hash_map<std::string_view, std::uint32_t>& table,
                              std::string_view text);

  // Views into the metadata, which outlives every interner.
  absl::flat_hash_map<std::string_view, std::uint32_t> kinds_;
  absl::flat_hash_map<std::string_view, std::uint32_t> texts_;
};

struct UnitCostModel {
  // Bit i enables operator family i (the before tree's language).
  std::uint32_t family_mask = 0;

  std::uint64_t ren(const code::ASTNodeMetadata& a, const code::ASTNodeMetadata& b) const;
  // Equal to `ren` on the records the keys were made from.
  std::uint64_t ren_by_key(const RenKey& a, const RenKey& b) const;
};

// No character is a letter or a digit of any script (true for "").
bool is_marker_only(std::string_view text);

// Nodes of the subtree that have a record; 0 for id 0 or an unknown node.
std::uint64_t subtree_cost(NodeId node, const code::ASTMetadata& tree);
// The price of deleting or inserting the whole subtree.
inline std::uint64_t subtree_del_cost(NodeId node, const code::ASTMetadata& tree) {
  return subtree_cost(node, tree);
}

}  // namespace diff::apted::common
