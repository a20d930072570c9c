// Free buckets: for hashes with many nodes, the nodes of one hash that are
// still unpaired, built once per hash and shrunk as pairs are mapped, so
// that the matcher need not filter whole lists for every candidate.
#pragma once

#include <absl/container/flat_hash_map.h>
#include <tree_sitter/api.h>

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "code/node_id.h"
#include "diff/ast_diff.h"
#include "diff/node_cache.h"

namespace diff::hash_tree_matching {

using code::NodeId;

// Bucket hash -> the candidate ids of that hash, in candidate order.
using CandidateGroups = absl::flat_hash_map<std::uint64_t, std::vector<NodeId>>;

struct AfterKey {
  std::uint64_t start_byte = 0;
  std::uint64_t index = 0;  // position in the after list the bucket came from
  friend auto operator<=>(const AfterKey&, const AfterKey&) = default;
};
using AfterBucket = std::map<AfterKey, TSNode>;
// Keyed by the position in the candidate group.
using BeforeBucket = std::map<std::uint64_t, TSNode>;

struct AfterPosition {
  std::uint64_t hash = 0;
  std::uint64_t start_byte = 0;
  std::uint64_t index = 0;
};
struct BeforePosition {
  std::uint64_t hash = 0;
  std::uint64_t index = 0;
};

class FreeBuckets {
 public:
  // Node-based maps: a bucket handed out stays where it is while others
  // are added. A bucket stays, possibly empty, once built.
  std::unordered_map<std::uint64_t, AfterBucket> after_buckets;
  absl::flat_hash_map<NodeId, AfterPosition> after_positions;
  std::unordered_map<std::uint64_t, BeforeBucket> before_buckets;
  absl::flat_hash_map<NodeId, BeforePosition> before_positions;

  // The free after nodes of `hash`; built from `after_list` on the first
  // call for the hash, returned as it stands afterwards.
  const AfterBucket& after_bucket(std::uint64_t hash, std::span<const NodeId> after_list,
                                  const NodeCache& cache, const ASTDiff& diff);
  // The free candidates of `hash`, built likewise from `groups`.
  const BeforeBucket& before_bucket(std::uint64_t hash, const CandidateGroups& groups,
                                    const NodeCache& cache, const ASTDiff& diff);
  // The free after nodes of a hash whose after bucket exists, in the order
  // of the list it was built from.
  std::vector<TSNode> after_in_bucket_order(std::uint64_t hash) const;
  // The free after node nearest to `position` by start byte: the closer of
  // the last one starting at or before it and the first one after it, on a
  // tie the one earlier in the after list.
  std::optional<TSNode> nearest_after(std::uint64_t hash, std::uint64_t position) const;
  // Takes both nodes out of their buckets; ids never bucketed are ignored.
  void remove(NodeId before_id, NodeId after_id);

  bool has_buckets() const { return !after_buckets.empty() || !before_buckets.empty(); }
};

}  // namespace diff::hash_tree_matching
