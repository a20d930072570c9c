/*
 * Picks the heaviest sequence of spans in which each one starts, on both sides, no earlier than
 * its predecessor ends. Spans are visited by before start, and those already ended on the before
 * side are put into a tree of prefix maxima keyed by after end, so a span finds its best
 * predecessor with one lookup. The chain is then traced back through `previous` and returned as
 * indices into the input, in order.
 */
#include "tui/headless/alignment/span_chain.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>

namespace tui::headless::alignment {

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// The best chain ending in span `last`.
struct Chain {
  std::uint64_t weight = 0;
  std::size_t length = 0;
  std::size_t last = kNone;
};

// Compares by weight, then by number of spans, then by the earlier start of the last span, and
// finally by the higher index, so the choice is deterministic. A chain without a last span is
// empty and loses to any real one.
bool better(const Chain& a, const Chain& b, std::span<const Span> spans) {
  if (b.last == kNone) return a.last != kNone;
  if (a.last == kNone) return false;
  if (a.weight != b.weight) return a.weight > b.weight;
  if (a.length != b.length) return a.length > b.length;
  const Span& x = spans[a.last];
  const Span& y = spans[b.last];
  if (x.before_start != y.before_start) return x.before_start < y.before_start;
  if (x.after_start != y.after_start) return x.after_start < y.after_start;
  return a.last > b.last;
}

// Prefix maxima of chains over compressed after-end keys.
class BestTree {
 public:
  BestTree(std::size_t size, std::span<const Span> spans) : tree_(size + 1), spans_(spans) {}
  void insert(std::size_t key, const Chain& chain) {
    // Slots are 1-based and each step adds the lowest set bit, reaching every slot whose range
    // holds the key.
    for (std::size_t i = key + 1; i < tree_.size(); i += i & (~i + 1)) {
      if (better(chain, tree_[i], spans_)) tree_[i] = chain;
    }
  }
  // The best chain among keys [0, count).
  Chain best(std::size_t count) const {
    Chain out;
    for (std::size_t i = count; i > 0; i -= i & (~i + 1)) {
      if (better(tree_[i], out, spans_)) out = tree_[i];
    }
    return out;
  }

 private:
  std::vector<Chain> tree_;
  std::span<const Span> spans_;
};

}  // namespace

std::vector<std::size_t> best_span_chain(std::span<const Span> spans) {
  const std::size_t n = spans.size();
  if (n == 0) return {};
  // Keys: after end minus one, sorted and deduplicated. A span may follow t
  // when t's after end is at most its after start, that is t's key < start.
  std::vector<std::uint32_t> keys;
  keys.reserve(n);
  // Needs after_end of at least 1, as the unsigned subtraction would wrap at 0.
  for (const Span& s : spans) keys.push_back(s.after_end - 1);
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  auto key_of = [&](std::uint32_t after_end) {
    return static_cast<std::size_t>(std::lower_bound(keys.begin(), keys.end(), after_end - 1) - keys.begin());
  };

  std::vector<std::size_t> by_start(n);
  std::iota(by_start.begin(), by_start.end(), 0);
  std::stable_sort(by_start.begin(), by_start.end(), [&](std::size_t a, std::size_t b) {
    return spans[a].before_start < spans[b].before_start;
  });
  std::vector<std::size_t> by_end(n);
  std::iota(by_end.begin(), by_end.end(), 0);
  std::stable_sort(by_end.begin(), by_end.end(), [&](std::size_t a, std::size_t b) {
    return spans[a].before_end < spans[b].before_end;
  });

  std::vector<Chain> chains(n);
  std::vector<std::size_t> previous(n, kNone);
  BestTree tree(keys.size(), spans);
  std::size_t inserted = 0;
  Chain overall;
  for (std::size_t s : by_start) {
    const Span& span = spans[s];
    // A span that ends by this start also started earlier, provided it is not empty on the before
    // side, so its chain is already final when inserted. Both orders only move forward, so each
    // span is inserted at most once.
    for (; inserted < n && spans[by_end[inserted]].before_end <= span.before_start; ++inserted) {
      const std::size_t t = by_end[inserted];
      tree.insert(key_of(spans[t].after_end), chains[t]);
    }
    // Keys below the after start: after end - 1 < after start.
    const std::size_t count = static_cast<std::size_t>(
        std::lower_bound(keys.begin(), keys.end(), span.after_start) - keys.begin());
    Chain alone{span.weight, 1, s};
    Chain chain = alone;
    if (const Chain before = tree.best(count); before.last != kNone) {
      Chain appended{before.weight + span.weight, before.length + 1, s};
      // A predecessor of weight 0 is still taken, because at equal weight the longer chain wins.
      if (better(appended, alone, spans)) {
        chain = appended;
        previous[s] = before.last;
      }
    }
    chains[s] = chain;
    if (better(chain, overall, spans)) overall = chain;
  }
  std::vector<std::size_t> out;
  // Stops at the first span of the chain, whose `previous` is still kNone.
  for (std::size_t s = overall.last; s != kNone; s = previous[s]) out.push_back(s);
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace tui::headless::alignment
