/*
 * Takes rated records one to one, gathering pairs whose subtrees lie apart so that parallel_pairs
 * can accept them together. Each round scans forward until a record touches a subtree already in
 * the batch, commits the batch, and starts the next round at that record. When the batch cannot be
 * run as a whole, the same stretch of records is taken again in order, one at a time.
 */
#include "diff/grouped_greedy_matcher.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>

namespace diff::grouped_greedy_matcher {

namespace {

// Subtrees of one side, keyed by their first position. Subtrees of one
// tree nest or lie apart, so one neighbour on each side decides.
class Spans {
 public:
  // Spans are half open. With [3, 7) and [10, 12) held, [7, 10) meets neither: the next one starts
  // at 10 and the previous one ends at 7.
  bool meets(parallel_pairs::Span span) const {
    auto next = spans_.lower_bound(span.first);
    if (next != spans_.end() && next->first < span.end) return true;
    return next != spans_.begin() && std::prev(next)->second > span.first;
  }
  void add(parallel_pairs::Span span) { spans_.emplace(span.first, span.end); }
  void clear() { spans_.clear(); }

 private:
  std::map<std::uint32_t, std::uint32_t> spans_;
};

}  // namespace

void take_in_batches(const std::vector<Record>& records, const code::ASTMetadata& before,
                     const code::ASTMetadata& after,
                     const std::function<void(const parallel_pairs::Pair&, ASTDiff&)>& accept, ASTDiff& diff) {
  code::NodeSet used_before, used_after;
  const auto taken = [&](const Record& r) {
    return used_before.contains(r.before) || used_after.contains(r.after) ||
           diff.before_to_after.contains(r.before) || diff.after_to_before.contains(r.after);
  };
  Spans before_spans, after_spans;
  std::vector<parallel_pairs::Pair> batch;
  for (std::size_t first = 0; first < records.size();) {
    // A record checked here against the diff before the batch's accepts
    // lies outside every subtree they may change.
    std::size_t end = first;
    for (; end < records.size(); ++end) {
      const Record& r = records[end];
      // Tested before the spans: such a record lies inside a batch subtree and would end the
      // batch, though it is going to be dropped anyway.
      if (used_before.contains(r.before) || used_after.contains(r.after)) continue;
      const auto b = parallel_pairs::span_of(r.before, before), a = parallel_pairs::span_of(r.after, after);
      // The batch's accepts may map nodes of this record, so it has to wait until they are
      // written.
      if (!b || !a || before_spans.meets(*b) || after_spans.meets(*a)) break;
      if (taken(r)) continue;
      used_before.insert(r.before);
      used_after.insert(r.after);
      before_spans.add(*b);
      after_spans.add(*a);
      batch.push_back({r.before, r.after});
    }
    // The marks must go before the retry, or taken would refuse the batch's own records.
    if (batch.size() < 2 || !parallel_pairs::run(batch, before, after, accept, diff)) {
      for (const parallel_pairs::Pair& p : batch) {
        used_before.erase(p.before);
        used_after.erase(p.after);
      }
      // A record without a span stops the scan at once and leaves end equal to first; taking it
      // alone keeps the loop moving.
      end = std::max(end, first + 1);
      for (std::size_t i = first; i < end; ++i) {
        const Record& r = records[i];
        if (taken(r)) continue;
        used_before.insert(r.before);
        used_after.insert(r.after);
        accept({r.before, r.after}, diff);
      }
    }
    batch.clear();
    before_spans.clear();
    after_spans.clear();
    first = end;
  }
}

}  // namespace diff::grouped_greedy_matcher
