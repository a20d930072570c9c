// One pairing scheme shared by several syntax-aware matchers: candidates
// of equal key are rated, and pairs are taken cheapest first, one to one,
// each written at once so that later pairs see it.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include "code/metadata.h"
#include "code/node_id.h"
#include "diff/ast_diff.h"
#include "diff/parallel_pairs.h"

namespace diff::grouped_greedy_matcher {

using code::NodeId;

template <class Key>
struct Candidate {
  NodeId node = 0;
  Key key;
};

struct Record {
  double cost = 0;
  NodeId before = 0;
  NodeId after = 0;
};

// Records of equal cost keep the order they were made in (before candidate
// order, then after list order).
inline void sort_records(std::vector<Record>& records) {
  std::stable_sort(records.begin(), records.end(), [](const Record& x, const Record& y) {
    return std::strong_order(x.cost, y.cost) < 0;
  });
}

// The candidate pairs of equal key that `cost(before, after)` rates (nullopt
// rejects one), cheapest first, against the diff as it is. Mapped nodes
// never take part.
template <class Key, class Cost>
std::vector<Record> rate(const ASTDiff& diff, const std::vector<Candidate<Key>>& before,
                         const std::vector<Candidate<Key>>& after, Cost&& cost) {
  std::vector<Record> records;
  if (before.empty() || after.empty()) return records;
  absl::flat_hash_map<Key, std::vector<NodeId>> by_key;
  for (const Candidate<Key>& c : after) by_key[c.key].push_back(c.node);
  for (const Candidate<Key>& b : before) {
    if (diff.before_to_after.contains(b.node)) continue;
    auto group = by_key.find(b.key);
    if (group == by_key.end()) continue;
    for (NodeId a : group->second) {
      if (diff.after_to_before.contains(a)) continue;
      if (std::optional<double> c = cost(b.node, a)) records.push_back({*c, b.node, a});
    }
  }
  sort_records(records);
  return records;
}

// `cost(before, after)` rates a pair or rejects it (nullopt); `accept(before,
// after)` writes its mappings. Costs are taken against the diff as it is on
// entry; every accepted pair is rechecked against the diff as the earlier
// accept steps left it. Mapped nodes never take part.
template <class Key, class Cost, class Accept>
void solve(ASTDiff& diff, const std::vector<Candidate<Key>>& before,
           const std::vector<Candidate<Key>>& after, Cost&& cost, Accept&& accept) {
  const std::vector<Record> records = rate(diff, before, after, cost);
  code::NodeSet used_before, used_after;
  for (const Record& r : records) {
    if (used_before.contains(r.before) || used_after.contains(r.after)) continue;
    if (diff.before_to_after.contains(r.before) || diff.after_to_before.contains(r.after)) continue;
    used_before.insert(r.before);
    used_after.insert(r.after);
    accept(r.before, r.after);
  }
}

// As solve's loop over `records`, with each run of consecutive taken records
// whose subtrees lie apart on both sides accepted at once on worker threads
// (parallel_pairs::run); a run that cannot go there is taken again one record
// at a time. The result is solve's provided `accept` reads and changes only
// nodes of its own pair's subtrees, which parallel_pairs checks for writes.
void take_in_batches(const std::vector<Record>& records, const code::ASTMetadata& before,
                     const code::ASTMetadata& after,
                     const std::function<void(const parallel_pairs::Pair&, ASTDiff&)>& accept, ASTDiff& diff);

}  // namespace diff::grouped_greedy_matcher
