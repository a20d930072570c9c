#include "diff/apted/common/myers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "code/metadata.h"
#include "common/panic.h"

namespace diff::apted::common::myers {
namespace {

// Iterations run with a full trace; beyond them the trace would grow past
// about 2.1 million entries, so a longer script is found without one first.
constexpr std::size_t kTracedIterations = 2048;

// Shares at least one key. Without one, the script is all n + m edits and
// the answer is known before any search.
bool share_a_key(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b) {
  if (a.front() == b.front() || a.back() == b.back()) return true;
  std::span<const std::uint64_t> small = a.size() <= b.size() ? a : b;
  std::span<const std::uint64_t> large = a.size() <= b.size() ? b : a;
  std::vector<std::uint64_t> sorted(small.begin(), small.end());
  std::sort(sorted.begin(), sorted.end());
  return std::any_of(large.begin(), large.end(), [&](std::uint64_t key) {
    return std::binary_search(sorted.begin(), sorted.end(), key);
  });
}

// One backtracking step from iteration e at (x, y); `row(k)` reads
// diagonal k of row e - 1.
template <class Row>
void back_step(std::size_t e, const Row& row, std::int64_t& x, std::int64_t& y,
               std::vector<Match>& out) {
  const std::int64_t se = static_cast<std::int64_t>(e);
  const std::int64_t k = x - y;
  std::int64_t prev;
  if (k == -se) {
    prev = k + 1;
  } else if (k == se) {
    prev = k - 1;
  } else {
    prev = row(k - 1) < row(k + 1) ? k + 1 : k - 1;
  }
  const std::int64_t prev_x = static_cast<std::int64_t>(row(prev));
  const std::int64_t snake_start = prev == k - 1 ? prev_x + 1 : prev_x;
  while (x > snake_start) {
    --x;
    --y;
    out.emplace_back(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
  }
  x = prev_x;
  y = prev_x - prev;
}

void finish_backtrack(std::int64_t x, std::int64_t y, std::vector<Match>& out) {
  while (x > 0 && y > 0) {
    --x;
    --y;
    out.emplace_back(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
  }
  std::reverse(out.begin(), out.end());
}

// Diagonals -r, -r + 2, ..., r of the frontier after iteration r.
void append_row(std::span<const std::uint64_t> v, std::size_t offset, std::size_t r,
                std::vector<std::uint32_t>& out) {
  const std::size_t first = offset + 1 - r;
  for (std::size_t i = 0; i <= r; ++i) out.push_back(static_cast<std::uint32_t>(v[first + 2 * i]));
}

// The backtrack of a search that first finishes at iteration d, with the
// rows recomputed segment by segment from checkpoints of the frontier taken
// every K iterations, so memory grows with d^1.5 instead of d^2. The rows
// are the same values a full trace would hold, hence the same match list.
std::vector<Match> replay_with_checkpoints(std::span<const std::uint64_t> a,
                                           std::span<const std::uint64_t> b, std::size_t d) {
  const std::size_t every =
      std::max<std::size_t>(64, static_cast<std::size_t>(std::sqrt(2.0 * static_cast<double>(d))));
  std::vector<std::uint64_t> v(2 * d + 3, 0);
  std::vector<std::vector<std::uint32_t>> checkpoints;
  for (std::size_t it = 0; it < d; ++it) {
    myers_forward(a, b, d, v, {it, it, false}, nullptr);
    if (it % every == 0) {
      checkpoints.emplace_back();
      checkpoints.back().reserve(it + 1);
      append_row(v, d, it, checkpoints.back());
    }
  }

  std::vector<Match> out;
  std::int64_t x = static_cast<std::int64_t>(a.size());
  std::int64_t y = static_cast<std::int64_t>(b.size());
  // Entries of the rows of segment c; the last segment, which may be
  // short, or the one before it is the largest.
  auto segment_entries = [&](std::size_t c) {
    const std::size_t lo = c * every;
    const std::size_t hi = std::min(lo + every - 1, d - 1);
    return (hi - lo + 1) * (lo + hi + 2) / 2;
  };
  std::vector<std::uint32_t> rows;
  std::size_t room = segment_entries(checkpoints.size() - 1);
  if (checkpoints.size() > 1) room = std::max(room, segment_entries(checkpoints.size() - 2));
  rows.reserve(room);
  std::vector<std::size_t> row_start;
  for (std::size_t c = checkpoints.size(); c-- > 0;) {
    const std::size_t lo = c * every;
    const std::size_t hi = std::min(lo + every - 1, d - 1);
    rows.clear();
    row_start.clear();
    row_start.push_back(0);
    rows.insert(rows.end(), checkpoints[c].begin(), checkpoints[c].end());
    const std::size_t first = d + 1 - lo;
    for (std::size_t i = 0; i <= lo; ++i) v[first + 2 * i] = checkpoints[c][i];
    std::vector<std::uint32_t>().swap(checkpoints[c]);
    for (std::size_t r = lo + 1; r <= hi; ++r) {
      myers_forward(a, b, d, v, {r, r, false}, nullptr);
      row_start.push_back(rows.size());
      append_row(v, d, r, rows);
    }
    for (std::size_t e = std::min(hi + 1, d); e > lo; --e) {
      const std::size_t r = e - 1;
      const std::size_t start = row_start[r - lo];
      const std::int64_t sr = static_cast<std::int64_t>(r);
      back_step(e, [&](std::int64_t k) { return rows[start + static_cast<std::size_t>((k + sr) / 2)]; },
                x, y, out);
    }
  }
  finish_backtrack(x, y, out);
  return out;
}

}  // namespace

std::optional<std::size_t> myers_forward(std::span<const std::uint64_t> a,
                                         std::span<const std::uint64_t> b,
                                         std::size_t offset, std::span<std::uint64_t> v,
                                         const IterationRange& iterations,
                                         std::vector<std::uint32_t>* trace) {
  if (iterations.exhausted || iterations.first > iterations.last) return std::nullopt;
  ::common::check(iterations.last <= offset && v.size() >= 2 * offset + 3,
                  "myers frontier too small for its iterations");
  const std::uint64_t n = a.size();
  const std::uint64_t m = b.size();
  const std::uint64_t* pa = a.data();
  const std::uint64_t* pb = b.data();
  std::uint64_t* diag = v.data() + offset + 1;  // diag[k], k may be negative
  for (std::size_t d = iterations.first;; ++d) {
    const std::int64_t sd = static_cast<std::int64_t>(d);
    if (trace != nullptr && d > 0) {
      for (std::int64_t k = -(sd - 1); k <= sd - 1; k += 2) {
        trace->push_back(static_cast<std::uint32_t>(diag[k]));
      }
    }
    for (std::int64_t k = -sd; k <= sd; k += 2) {
      std::uint64_t x;
      if (k == -sd) {
        x = diag[k + 1];
      } else if (k == sd) {
        x = diag[k - 1] + 1;
      } else if (diag[k - 1] < diag[k + 1]) {
        x = diag[k + 1];
      } else {
        x = diag[k - 1] + 1;
      }
      std::uint64_t y = x - static_cast<std::uint64_t>(k);
      while (x < n && y < m && pa[x] == pb[y]) {
        ++x;
        ++y;
      }
      diag[k] = x;
      if (x >= n && y >= m) return d;
    }
    if (d == iterations.last) return std::nullopt;
  }
}

std::vector<Match> backtrack_myers(std::span<const std::uint32_t> trace, std::size_t n,
                                   std::size_t m, std::size_t d) {
  std::vector<Match> out;
  std::int64_t x = static_cast<std::int64_t>(n);
  std::int64_t y = static_cast<std::int64_t>(m);
  for (std::size_t e = d; e >= 1; --e) {
    const std::size_t start = e * (e - 1) / 2;
    const std::int64_t se = static_cast<std::int64_t>(e);
    back_step(e, [&](std::int64_t k) { return trace[start + static_cast<std::size_t>((k + se - 1) / 2)]; },
              x, y, out);
  }
  finish_backtrack(x, y, out);
  return out;
}

std::optional<std::vector<Match>> myers_lcs(std::span<const std::uint64_t> a,
                                            std::span<const std::uint64_t> b,
                                            std::size_t max_d) {
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  if (n == 0 || m == 0) return std::vector<Match>{};
  if (n >= (std::size_t{1} << 32)) return std::nullopt;
  const std::size_t budget = std::min(max_d, n + m);
  if (!share_a_key(a, b)) {
    if (n + m <= budget) return std::vector<Match>{};
    return std::nullopt;
  }

  std::vector<std::uint64_t> v(2 * budget + 3, 0);
  std::vector<std::uint32_t> trace;
  // The traced iterations run in stages of doubling length, each with the
  // trace reserved for exactly its rows: a trace left to grow by itself
  // would hold up to three times its size while it moves.
  const std::size_t traced = std::min(budget, kTracedIterations);
  for (std::size_t first = 0, last = std::min<std::size_t>(traced, 128);;) {
    trace.reserve(last * (last + 1) / 2);
    if (auto d = myers_forward(a, b, budget, v, {first, last, false}, &trace)) {
      return backtrack_myers(trace, n, m, *d);
    }
    if (last == traced) break;
    first = last + 1;
    last = std::min(traced, 2 * last);
  }
  if (budget <= kTracedIterations) return std::nullopt;
  std::vector<std::uint32_t>().swap(trace);  // assigning {} would keep the capacity
  auto d = myers_forward(a, b, budget, v, {kTracedIterations + 1, budget, false}, nullptr);
  if (!d) return std::nullopt;
  std::vector<std::uint64_t>().swap(v);
  return replay_with_checkpoints(a, b, *d);
}

namespace {

bool is_flat(code::NodeId node, const code::ASTMetadata& tree) {
  const code::ASTNodeMetadata* record = tree.node_metadata.find(node);
  return record != nullptr && record->children.size() >= kFlatChildCount;
}

}  // namespace

std::optional<std::vector<code::NodeId>> flat_children(code::NodeId node, const code::ASTMetadata& tree) {
  const code::ASTNodeMetadata* record = tree.node_metadata.find(node);
  if (record == nullptr || record->children.size() < kFlatChildCount) return std::nullopt;
  return std::vector<code::NodeId>(record->children.begin(), record->children.end());
}

std::optional<code::NodeId> sole_flat_child(code::NodeId node, const code::ASTMetadata& tree) {
  const code::ASTNodeMetadata* record = tree.node_metadata.find(node);
  if (record == nullptr) return std::nullopt;
  std::optional<code::NodeId> found;
  for (code::NodeId child : record->children) {
    if (!is_flat(child, tree)) continue;
    if (found) return std::nullopt;
    found = child;
  }
  return found;
}

}  // namespace diff::apted::common::myers
