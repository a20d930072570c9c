#include "diff/hash_tree_matching_children.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <set>
#include <string_view>

#include "code/node_id.h"
#include "diff/nodes.h"

namespace diff::hash_tree_matching {

namespace {

void collect_children(TSTreeCursor& cursor, TSNode node, std::vector<TSNode>& out) {
  ts_tree_cursor_reset(&cursor, node);
  if (!ts_tree_cursor_goto_first_child(&cursor)) return;
  do {
    out.push_back(ts_tree_cursor_current_node(&cursor));
  } while (ts_tree_cursor_goto_next_sibling(&cursor));
}

std::uint64_t hash_or_zero(const code::NodeTable<std::uint64_t>& table, TSNode node) {
  const std::uint64_t* hash = table.find(code::node_id(node));
  return hash ? *hash : 0;
}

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

ChildPairs pair_commutative(const std::vector<TSNode>& before, const std::vector<TSNode>& after,
                            const code::ASTMetadata& before_metadata,
                            const code::ASTMetadata& after_metadata) {
  ChildPairs result;
  std::vector<std::uint64_t> after_hash(after.size()), after_shape(after.size());
  FreeChildren by_hash, by_shape;
  for (std::uint32_t j = 0; j < after.size(); ++j) {
    std::string_view kind = ts_node_type(after[j]);
    after_hash[j] = hash_or_zero(after_metadata.node_unordered_hash, after[j]);
    after_shape[j] = hash_or_zero(after_metadata.node_unordered_shape_hash, after[j]);
    by_hash[std::pair(after_hash[j], kind)].insert(j);
    by_shape[std::pair(after_shape[j], kind)].insert(j);
  }
  auto take = [&](std::uint32_t i, std::uint32_t j) {
    std::string_view kind = ts_node_type(after[j]);
    by_hash[std::pair(after_hash[j], kind)].erase(j);
    by_shape[std::pair(after_shape[j], kind)].erase(j);
    if (i != j) result.reordered = true;
    result.pairs.emplace_back(before[i], after[j]);
  };

  std::vector<std::uint32_t> leftovers;
  for (std::uint32_t i = 0; i < before.size(); ++i) {
    std::uint64_t hash = hash_or_zero(before_metadata.node_unordered_hash, before[i]);
    if (auto j = nearest_free(by_hash, hash, ts_node_type(before[i]), i))
      take(i, *j);
    else
      leftovers.push_back(i);
  }
  for (std::uint32_t i : leftovers) {
    std::uint64_t shape = hash_or_zero(before_metadata.node_unordered_shape_hash, before[i]);
    if (auto j = nearest_free(by_shape, shape, ts_node_type(before[i]), i)) take(i, *j);
  }
  return result;
}

}  // namespace

ChildPairs pair_children_for_descent(TSNode before_node, TSNode after_node,
                                     const code::ASTMetadata& before_metadata,
                                     const code::ASTMetadata& after_metadata) {
  // Leaves have nothing to pair; most calls of a descent end here.
  if (ts_node_child_count(before_node) == 0 || ts_node_child_count(after_node) == 0) return {};
  std::vector<TSNode> before, after;
  TSTreeCursor cursor = ts_tree_cursor_new(before_node);
  collect_children(cursor, before_node, before);
  collect_children(cursor, after_node, after);
  ts_tree_cursor_delete(&cursor);

  if (nodes::is_commutative_container(ts_node_type(before_node), before_metadata.language))
    return pair_commutative(before, after, before_metadata, after_metadata);

  ChildPairs result;
  std::size_t n = std::min(before.size(), after.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (std::string_view(ts_node_type(before[i])) == ts_node_type(after[i]))
      result.pairs.emplace_back(before[i], after[i]);
  }
  return result;
}

}  // namespace diff::hash_tree_matching
