#include "diff/hash_tree_matching_children.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>

#include "code/node_id.h"
#include "diff/nodes.h"

namespace diff::hash_tree_matching {

namespace {

// Free after children by (hash, kind), each set holding child indices, so
// the nearest one is a search, not a scan: containers such as large data
// objects may hold thousands of members of one shape.
using FreeChildren =
    absl::flat_hash_map<std::pair<std::uint64_t, std::string_view>, std::set<std::uint32_t>>;

// The free index nearest to `index`; on equal distance the lower one, which
// comes first in child order.
std::optional<std::uint32_t> nearest_free(const FreeChildren& free, std::uint64_t hash,
                                          std::string_view kind, std::uint32_t index) {
  auto found = free.find(std::pair(hash, kind));
  if (found == free.end() || found->second.empty()) return std::nullopt;
  const std::set<std::uint32_t>& slots = found->second;
  auto succ = slots.lower_bound(index);
  if (succ == slots.begin()) return *succ;
  auto pred = std::prev(succ);
  if (succ == slots.end()) return *pred;
  return index - *pred <= *succ - index ? *pred : *succ;
}

// A separator between members; all of them hash alike, so which one pairs
// with which says nothing of its own.
bool is_separator(std::string_view kind) { return kind == "," || kind == ";"; }

ChildIndexPairs pair_commutative(std::span<const ChildKey> before,
                                 std::span<const ChildKey> after) {
  ChildIndexPairs result;
  FreeChildren by_hash, by_shape;
  for (std::uint32_t j = 0; j < after.size(); ++j) {
    by_hash[std::pair(after[j].unordered_hash, after[j].kind)].insert(j);
    by_shape[std::pair(after[j].unordered_shape_hash, after[j].kind)].insert(j);
  }
  constexpr std::uint32_t kUnpaired = UINT32_MAX;
  std::vector<std::uint32_t> partner(before.size(), kUnpaired);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> first, second;
  auto take = [&](std::uint32_t i, std::uint32_t j, bool by_hash_pass) {
    by_hash[std::pair(after[j].unordered_hash, after[j].kind)].erase(j);
    by_shape[std::pair(after[j].unordered_shape_hash, after[j].kind)].erase(j);
    if (i != j) result.reordered = true;
    partner[i] = j;
    (by_hash_pass ? first : second).emplace_back(i, j);
  };

  std::vector<std::uint32_t> leftovers, separators;
  for (std::uint32_t i = 0; i < before.size(); ++i) {
    if (is_separator(before[i].kind)) {
      separators.push_back(i);
    } else if (auto j = nearest_free(by_hash, before[i].unordered_hash, before[i].kind, i)) {
      take(i, *j, true);
    } else {
      leftovers.push_back(i);
    }
  }
  for (std::uint32_t i : leftovers) {
    if (auto j = nearest_free(by_shape, before[i].unordered_shape_hash, before[i].kind, i))
      take(i, *j, false);
  }
  // A separator goes with the member before it: once a member moved, the
  // separators after it pair by that member's new place, not by index, or
  // every separator between the old place and the new one would shift.
  std::vector<std::uint32_t> unanchored;
  for (std::uint32_t i : separators) {
    const std::uint32_t j = i > 0 && partner[i - 1] != kUnpaired ? partner[i - 1] + 1 : kUnpaired;
    const auto free = by_hash.find(std::pair(before[i].unordered_hash, before[i].kind));
    if (j < after.size() && free != by_hash.end() && free->second.contains(j))
      take(i, j, true);
    else
      unanchored.push_back(i);
  }
  for (std::uint32_t i : unanchored) {
    if (auto j = nearest_free(by_hash, before[i].unordered_hash, before[i].kind, i))
      take(i, *j, true);
  }
  std::sort(first.begin(), first.end());
  result.pairs = std::move(first);
  result.pairs.insert(result.pairs.end(), second.begin(), second.end());
  return result;
}

// The children of `node` in order, with the keys the pairing reads.
void collect(TSTreeCursor& cursor, TSNode node, const code::ASTMetadata& metadata, bool commutative,
             std::vector<TSNode>& nodes, std::vector<ChildKey>& keys) {
  ts_tree_cursor_reset(&cursor, node);
  if (!ts_tree_cursor_goto_first_child(&cursor)) return;
  do {
    TSNode child = ts_tree_cursor_current_node(&cursor);
    ChildKey key{ts_node_type(child)};
    if (commutative) {
      code::NodeId id = code::node_id(child);
      key.unordered_hash = metadata.node_unordered_hash.get(id).value_or(0);
      key.unordered_shape_hash = metadata.node_unordered_shape_hash.get(id).value_or(0);
    }
    nodes.push_back(child);
    keys.push_back(key);
  } while (ts_tree_cursor_goto_next_sibling(&cursor));
}

}  // namespace

ChildIndexPairs pair_child_indices(bool commutative, std::span<const ChildKey> before,
                                   std::span<const ChildKey> after) {
  if (commutative) return pair_commutative(before, after);
  ChildIndexPairs result;
  auto n = static_cast<std::uint32_t>(std::min(before.size(), after.size()));
  for (std::uint32_t i = 0; i < n; ++i) {
    if (before[i].kind == after[i].kind) result.pairs.emplace_back(i, i);
  }
  return result;
}

ChildPairs pair_children_for_descent(TSNode before_node, TSNode after_node,
                                     const code::ASTMetadata& before_metadata,
                                     const code::ASTMetadata& after_metadata) {
  if (ts_node_child_count(before_node) == 0 || ts_node_child_count(after_node) == 0) return {};
  bool commutative =
      nodes::is_commutative_container(ts_node_type(before_node), before_metadata.language);
  std::vector<TSNode> before, after;
  std::vector<ChildKey> before_keys, after_keys;
  TSTreeCursor cursor = ts_tree_cursor_new(before_node);
  collect(cursor, before_node, before_metadata, commutative, before, before_keys);
  collect(cursor, after_node, after_metadata, commutative, after, after_keys);
  ts_tree_cursor_delete(&cursor);

  ChildIndexPairs indices = pair_child_indices(commutative, before_keys, after_keys);
  ChildPairs result;
  result.reordered = indices.reordered;
  result.pairs.reserve(indices.pairs.size());
  for (auto [i, j] : indices.pairs) result.pairs.emplace_back(before[i], after[j]);
  return result;
}

}  // namespace diff::hash_tree_matching
