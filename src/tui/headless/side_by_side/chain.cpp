/*
 * Finds the heaviest chain of line pairs that rises strictly on both sides, in O(n log n) time.
 * Pairs are visited by before line, and each extends the best chain that ends at a smaller after
 * line, looked up in a Fenwick tree. Links to the previous pair then lead back from the best end,
 * and the result is reversed.
 */
#include "tui/headless/side_by_side/chain.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace tui::headless::side_by_side {

namespace {

struct Score {
  std::uint64_t weight = 0;
  std::uint64_t count = 0;
  std::size_t last = 0;  // index into the input

  // The final comparison of input indexes leaves no two different pairs tied, so the result does
  // not depend on the order of insertion.
  static bool better(const Score& x, const Score& y, std::span<const WeightedPair> pairs) {
    if (x.weight != y.weight) return x.weight > y.weight;
    if (x.count != y.count) return x.count > y.count;
    const WeightedPair& a = pairs[x.last];
    const WeightedPair& b = pairs[y.last];
    if (a.before != b.before) return a.before < b.before;
    if (a.after != b.after) return a.after < b.after;
    return x.last > y.last;
  }
};

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> heaviest_chain(std::span<const WeightedPair> pairs) {
  const std::size_t n = pairs.size();
  if (n == 0) return {};
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t x, std::size_t y) { return pairs[x].before < pairs[y].before; });
  std::vector<std::size_t> keys(n);
  for (std::size_t i = 0; i < n; ++i) keys[i] = pairs[i].after;
  std::sort(keys.begin(), keys.end());
  // Only the order of after lines matters: 4, 900 and 4 become keys 0, 1 and 0, so the tree grows
  // with distinct lines and not with line numbers.
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  auto key_of = [&](std::size_t after) {
    return static_cast<std::size_t>(std::lower_bound(keys.begin(), keys.end(), after) - keys.begin());
  };

  // Fenwick tree of the best chain ending at an after key, over prefixes.
  std::vector<std::optional<Score>> tree(keys.size() + 1);
  auto insert = [&](std::size_t key, const Score& s) {
    // Adds the lowest set bit each step. With 8 keys, key 2 updates slots 3, 4 and 8; slot 0 is
    // unused, as it would never advance.
    for (std::size_t i = key + 1; i < tree.size(); i += i & (~i + 1)) {
      if (!tree[i] || Score::better(s, *tree[i], pairs)) tree[i] = s;
    }
  };
  auto best_below = [&](std::size_t key) {  // keys < key
    std::optional<Score> best;
    // Starting at key and not key + 1 leaves out the key itself, so no after line is used twice.
    for (std::size_t i = key; i > 0; i -= i & (~i + 1)) {
      if (tree[i] && (!best || Score::better(*tree[i], *best, pairs))) best = tree[i];
    }
    return best;
  };

  std::vector<Score> ending(n);
  // n is no valid index and marks the start of a chain.
  std::vector<std::size_t> previous(n, n);
  std::size_t inserted = 0;
  std::optional<Score> overall;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t s = order[k];
    // Pairs strictly above this one on the before side may precede it.
    while (inserted < k && pairs[order[inserted]].before < pairs[s].before) {
      insert(key_of(pairs[order[inserted]].after), ending[order[inserted]]);
      ++inserted;
    }
    Score score{pairs[s].weight, 1, s};
    if (const auto prefix = best_below(key_of(pairs[s].after))) {
      score = {prefix->weight + pairs[s].weight, prefix->count + 1, s};
      previous[s] = prefix->last;
    }
    ending[s] = score;
    if (!overall || Score::better(score, *overall, pairs)) overall = score;
  }
  std::vector<std::pair<std::size_t, std::size_t>> chain;
  for (std::size_t at = overall->last; at != n; at = previous[at]) {
    chain.emplace_back(pairs[at].before, pairs[at].after);
  }
  std::reverse(chain.begin(), chain.end());
  return chain;
}

}  // namespace tui::headless::side_by_side
