/*
 * Keeps the unpaired nodes of a hash in ordered maps, with a second index from node id to bucket
 * key so that a node can be erased without a search. A bucket is filled on the first request, from
 * nodes that the diff has not mapped and the cache knows. Afterwards only remove changes it, so
 * whoever maps a pair must also call remove, or the bucket goes on offering taken nodes.
 */
#include "diff/hash_tree_matching_buckets.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "common/panic.h"

namespace diff::hash_tree_matching {

const AfterBucket& FreeBuckets::after_bucket(std::uint64_t hash, std::span<const NodeId> after_list,
                                             const NodeCache& cache, const ASTDiff& diff) {
  // The entry is created before any node is looked at, so a hash that yields no free node still
  // counts as built and is not scanned again.
  auto [it, inserted] = after_buckets.try_emplace(hash);
  if (!inserted) return it->second;
  AfterBucket& bucket = it->second;
  for (std::size_t j = 0; j < after_list.size(); ++j) {
    NodeId id = after_list[j];
    if (diff.after_to_before.contains(id)) continue;
    auto node = cache.after.find(id);
    if (!node) continue;
    std::uint64_t start = ts_node_start_byte(*node);
    // The index counts skipped list entries too, and it keeps nodes that start at the same byte
    // apart.
    bucket.emplace(AfterKey{start, j}, *node);
    after_positions.insert_or_assign(id, AfterPosition{hash, start, j});
  }
  return bucket;
}

const BeforeBucket& FreeBuckets::before_bucket(std::uint64_t hash, const CandidateGroups& groups,
                                               const NodeCache& cache, const ASTDiff& diff) {
  auto [it, inserted] = before_buckets.try_emplace(hash);
  if (!inserted) return it->second;
  BeforeBucket& bucket = it->second;
  auto group = groups.find(hash);
  if (group == groups.end()) return bucket;
  const std::vector<NodeId>& members = group->second;
  for (std::size_t j = 0; j < members.size(); ++j) {
    NodeId id = members[j];
    if (diff.before_to_after.contains(id)) continue;
    auto node = cache.before.find(id);
    if (!node) continue;
    bucket.emplace(j, *node);
    before_positions.insert_or_assign(id, BeforePosition{hash, j});
  }
  return bucket;
}

std::vector<TSNode> FreeBuckets::after_in_bucket_order(std::uint64_t hash) const {
  auto it = after_buckets.find(hash);
  common::check(it != after_buckets.end(), "after bucket asked for before it was built");
  // The bucket is sorted by start byte, so the list order has to be restored from the stored
  // index.
  std::vector<std::pair<std::uint64_t, TSNode>> by_index;
  by_index.reserve(it->second.size());
  for (const auto& [key, node] : it->second) by_index.emplace_back(key.index, node);
  std::sort(by_index.begin(), by_index.end(),
            [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<TSNode> nodes;
  nodes.reserve(by_index.size());
  for (const auto& [index, node] : by_index) nodes.push_back(node);
  return nodes;
}

std::optional<TSNode> FreeBuckets::nearest_after(std::uint64_t hash, std::uint64_t position) const {
  auto found = after_buckets.find(hash);
  if (found == after_buckets.end()) return std::nullopt;
  const AfterBucket& bucket = found->second;
  // The largest index places this key behind every node starting at `position`, so a node starting
  // exactly there becomes the predecessor, at distance 0.
  auto succ = bucket.upper_bound(AfterKey{position, std::numeric_limits<std::uint64_t>::max()});
  bool has_pred = succ != bucket.begin();
  bool has_succ = succ != bucket.end();
  if (!has_pred && !has_succ) return std::nullopt;
  if (!has_pred) return succ->second;
  auto pred = std::prev(succ);
  if (!has_succ) return pred->second;
  // Neither difference can wrap, since the predecessor starts at or before `position` and the
  // successor after it.
  std::uint64_t to_pred = position - pred->first.start_byte;
  std::uint64_t to_succ = succ->first.start_byte - position;
  if (to_pred < to_succ || (to_pred == to_succ && pred->first.index < succ->first.index))
    return pred->second;
  return succ->second;
}

void FreeBuckets::remove(NodeId before_id, NodeId after_id) {
  if (auto it = before_positions.find(before_id); it != before_positions.end()) {
    // Copied out because erasing invalidates the iterator, and the key is still needed for the
    // bucket.
    BeforePosition pos = it->second;
    before_positions.erase(it);
    if (auto bucket = before_buckets.find(pos.hash); bucket != before_buckets.end())
      bucket->second.erase(pos.index);
  }
  if (auto it = after_positions.find(after_id); it != after_positions.end()) {
    AfterPosition pos = it->second;
    after_positions.erase(it);
    if (auto bucket = after_buckets.find(pos.hash); bucket != after_buckets.end())
      bucket->second.erase(AfterKey{pos.start_byte, pos.index});
  }
}

}  // namespace diff::hash_tree_matching
