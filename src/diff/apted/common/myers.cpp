/*
 * Pairs the child lists of two nodes by a shortest edit script over 64-bit keys, then settles what
 * the script leaves over. resolve_child_sequence drives it: it cuts the lists at pairs already in
 * the diff, maps children with equal subtree hashes, pairs leftovers by member name, and settles
 * the rest by position, as one forest, in the residual step or by pruning. The search in myers_lcs
 * advances one frontier array through successive calls of myers_forward, where a call must
 * continue exactly where the last one stopped. Short scripts are backtracked from a stored trace,
 * longer ones from checkpoints of the frontier.
 */
#include "diff/apted/common/myers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "code/metadata.h"
#include "common/panic.h"
#include "diff/apted/common/cost_model.h"
#include "diff/apted/common/emit.h"
#include "diff/apted/common/residual.h"
#include "diff/apted/common/resolve.h"
#include "diff/ast_diff.h"
#include "diff/nodes.h"
#include "diff/nodes_identity.h"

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
    // Ties go to k - 1, exactly as in myers_forward; a different rule here would leave the path
    // the frontier took and could emit pairs whose keys differ. The two outer diagonals have one
    // neighbour in the previous row, hence the cases above.
    prev = row(k - 1) < row(k + 1) ? k + 1 : k - 1;
  }
  const std::int64_t prev_x = static_cast<std::int64_t>(row(prev));
  // Arriving from k - 1 consumed one element of a, from k + 1 one of b; what lies past that point
  // is a run of equal keys. With prev = 0, prev_x = 2 and (x, y) = (5, 4), the run starts at 3,
  // the pairs (4, 3) and (3, 2) are written and the walk goes on from (2, 2).
  const std::int64_t snake_start = prev == k - 1 ? prev_x + 1 : prev_x;
  while (x > snake_start) {
    --x;
    --y;
    out.emplace_back(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
  }
  x = prev_x;
  y = prev_x - prev;
}

// What remains once iteration 1 is undone is the run of equal keys at the start, on diagonal 0.
// Pairs were collected from the end, so the reversal puts them in ascending order.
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
  // Slot of diagonal -r. The stride of 2 skips the slots in between, which belong to iterations of
  // the other parity; for r = 2 the diagonals -2, 0 and 2 are copied.
  const std::size_t first = offset + 1 - r;
  for (std::size_t i = 0; i <= r; ++i) out.push_back(static_cast<std::uint32_t>(v[first + 2 * i]));
}

// The backtrack of a search that first finishes at iteration d, with the
// rows recomputed segment by segment from checkpoints of the frontier taken
// every K iterations, so memory grows with d^1.5 instead of d^2. The rows
// are the same values a full trace would hold, hence the same match list.
std::vector<Match> replay_with_checkpoints(std::span<const std::uint64_t> a,
                                           std::span<const std::uint64_t> b, std::size_t d) {
  // For d = 5000 this gives 100, so checkpoints are taken at iterations 0, 100, ..., 4900.
  const std::size_t every =
      std::max<std::size_t>(64, static_cast<std::size_t>(std::sqrt(2.0 * static_cast<double>(d))));
  std::vector<std::uint64_t> v(2 * d + 3, 0);
  std::vector<std::vector<std::uint32_t>> checkpoints;
  // Stops at d - 1: undoing iteration e reads row e - 1, so row d is not needed.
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
  // Segments run from last to first because the backtrack starts at the end; x and y carry over
  // from one segment to the one before it.
  for (std::size_t c = checkpoints.size(); c-- > 0;) {
    const std::size_t lo = c * every;
    const std::size_t hi = std::min(lo + every - 1, d - 1);
    rows.clear();
    row_start.clear();
    row_start.push_back(0);
    rows.insert(rows.end(), checkpoints[c].begin(), checkpoints[c].end());
    const std::size_t first = d + 1 - lo;
    // Restores row lo and nothing else. Iteration lo + 1 reads just these diagonals, so values
    // left in the other slots by later iterations do no harm.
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

// Runs the given iterations and returns the first one that reaches the end of both lists, which is
// the least number of insertions and deletions; nullopt means the range ran out. v carries the
// frontier between calls, so a caller must keep the same offset and start with the iteration after
// the last one run, or with iteration 0 on a zeroed v. With a trace, row d - 1 is appended before
// iteration d.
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
  // The array has room for diagonals -offset - 1 to offset + 1. Iteration 0 reads diag[1], which
  // must be 0 for the search to start at x = 0.
  std::uint64_t* diag = v.data() + offset + 1;  // diag[k], k may be negative
  for (std::size_t d = iterations.first;; ++d) {
    const std::int64_t sd = static_cast<std::int64_t>(d);
    if (trace != nullptr && d > 0) {
      for (std::int64_t k = -(sd - 1); k <= sd - 1; k += 2) {
        trace->push_back(static_cast<std::uint32_t>(diag[k]));
      }
    }
    // An iteration writes diagonals of its own parity and reads those of the other, so one array
    // serves as both the previous row and the new one.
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
      // For a negative k the unsigned subtraction wraps to an addition: x = 2 and k = -3 give y =
      // 5.
      std::uint64_t y = x - static_cast<std::uint64_t>(k);
      while (x < n && y < m && pa[x] == pb[y]) {
        ++x;
        ++y;
      }
      diag[k] = x;
      // A step past either end costs an extra edit, so the first hit is exactly (n, m), the point
      // from which the backtrack starts.
      if (x >= n && y >= m) return d;
    }
    if (d == iterations.last) return std::nullopt;
  }
}

// Expects rows 0 to d - 1 packed without gaps, as myers_forward appends them when run from
// iteration 0. For d = 0 no row is read.
std::vector<Match> backtrack_myers(std::span<const std::uint32_t> trace, std::size_t n,
                                   std::size_t m, std::size_t d) {
  std::vector<Match> out;
  std::int64_t x = static_cast<std::int64_t>(n);
  std::int64_t y = static_cast<std::int64_t>(m);
  for (std::size_t e = d; e >= 1; --e) {
    // Rows 0 to e - 2 come first: for e = 4 they hold 1 + 2 + 3 = 6 entries, so row 3 starts at 6.
    const std::size_t start = e * (e - 1) / 2;
    const std::int64_t se = static_cast<std::int64_t>(e);
    back_step(e, [&](std::int64_t k) { return trace[start + static_cast<std::size_t>((k + se - 1) / 2)]; },
              x, y, out);
  }
  finish_backtrack(x, y, out);
  return out;
}

// Returns index pairs in ascending order. An empty list means that nothing matches, while nullopt
// means that no script of at most max_d edits was found, or that a is too long for the 32-bit
// rows; callers have to tell the two apart.
std::optional<std::vector<Match>> myers_lcs(std::span<const std::uint64_t> a,
                                            std::span<const std::uint64_t> b,
                                            std::size_t max_d) {
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  if (n == 0 || m == 0) return std::vector<Match>{};
  if (n >= (std::size_t{1} << 32)) return std::nullopt;
  const std::size_t budget = std::min(max_d, n + m);
  // Lists without a common key need n + m edits: 600 and 500 keys with a limit of 1000 give
  // nullopt, 300 and 200 give an empty list.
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
  // Stages are 0 to 128, 129 to 256, 257 to 512 and so on up to the cap. A stage ending at 128
  // needs rows 0 to 127, which is 128 * 129 / 2 = 8256 entries.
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
  // Carries on from the frontier the traced stages left in v, with the same offset; the result is
  // just the length d.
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
    // Two flat children leave no sole one, so the result is the same nullopt as for none.
    if (found) return std::nullopt;
    found = child;
  }
  return found;
}

}  // namespace diff::apted::common::myers

namespace diff::apted::common::myers {

// Two missing hashes yield distinct keys: at index 0 the sides get UINT64_MAX and UINT64_MAX - 1,
// at index 1 the next two below.
std::vector<std::uint64_t> subtree_hash_keys(std::span<const code::NodeId> nodes,
                                             const code::ASTMetadata& tree, bool before_side) {
  std::vector<std::uint64_t> keys;
  keys.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const std::uint64_t* hash = tree.node_hash.find(nodes[i]);
    // Counting down from the top on interleaved slots keeps the two sides
    // from sharing one; a real hash landing there only loses a pairing,
    // since every match is checked against the hashes.
    keys.push_back(hash ? *hash : UINT64_MAX - 2 * i - (before_side ? 0 : 1));
  }
  return keys;
}

bool same_subtree_hash(code::NodeId before, code::NodeId after, const code::ASTMetadata& before_tree,
                       const code::ASTMetadata& after_tree) {
  const std::uint64_t* hb = before_tree.node_hash.find(before);
  const std::uint64_t* ha = after_tree.node_hash.find(after);
  return hb && ha && *hb == *ha;
}

// Cuts both lists at pairs already in the diff and returns the unmapped nodes between the cuts.
// With before a, b, c, after x, y, z and b paired with y, the segments are a with x and c with z.
// A segment may be empty on one side or both.
std::vector<Segment> split_into_anchored_segments(std::span<const code::NodeId> before,
                                                  std::span<const code::NodeId> after,
                                                  const diff::ASTDiff& diff) {
  code::NodeMap<std::size_t> after_index;
  for (std::size_t j = 0; j < after.size(); ++j) after_index.insert_or_assign(after[j], j);
  std::vector<Segment> segments;
  auto push = [&](std::size_t b_from, std::size_t b_to, std::size_t a_from, std::size_t a_to) {
    Segment& s = segments.emplace_back();
    for (std::size_t i = b_from; i < b_to; ++i)
      if (!diff.before_to_after.contains(before[i])) s.before.push_back(before[i]);
    for (std::size_t j = a_from; j < a_to; ++j)
      if (!diff.after_to_before.contains(after[j])) s.after.push_back(after[j]);
  };
  std::size_t prev_b = 0, prev_a = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const auto partner = diff.before_to_after.get(before[i]);
    if (!partner) continue;
    auto it = after_index.find(*partner);
    // A partner outside the after list, or ahead of the previous cut, makes no cut, so cuts
    // advance on both sides. Such nodes still drop out in push, being mapped already.
    if (it == after_index.end() || it->second < prev_a) continue;
    push(prev_b, i, prev_a, it->second);
    prev_b = i + 1;
    prev_a = it->second + 1;
  }
  push(prev_b, before.size(), prev_a, after.size());
  return segments;
}

namespace {

// Edit limit for one segment's script; beyond it the segment is pruned rather than compared
// further.
constexpr std::size_t kTreeBudget = 1000;
// Forests handed on from the children of two flat nodes.
constexpr std::size_t kMaxForestRoots = 20;
// Counts both sides together, whereas the root limit applies to each side.
constexpr std::uint64_t kMaxForestNodes = 2000;

using apted::common::kDeleteSide;
using apted::common::kInsertSide;

void prune_all(std::span<const code::NodeId> before, std::span<const code::NodeId> after,
               const code::ASTMetadata& before_tree, const code::ASTMetadata& after_tree,
               std::string_view label, diff::ASTDiff& diff) {
  for (code::NodeId b : before)
    add_prune_mappings(b, before_tree, label, diff, kDeleteSide, diff::MappingKind::Delete,
                       subtree_del_cost);
  for (code::NodeId a : after)
    add_prune_mappings(a, after_tree, label, diff, kInsertSide, diff::MappingKind::Insert,
                       subtree_del_cost);
}

std::uint64_t total_size(std::span<const code::NodeId> nodes, const code::ASTMetadata& tree) {
  std::uint64_t total = 0;
  for (code::NodeId node : nodes)
    if (const std::uint32_t* size = tree.subtree_sizes.find(node)) total += *size;
  return total;
}

std::uint64_t preorder_or_last(const code::ASTMetadata& tree, code::NodeId node) {
  const code::ASTNodeMetadata* record = tree.node_metadata.find(node);
  return record ? record->preorder_index : UINT64_MAX;
}

using IdentityIndex =
    absl::flat_hash_map<std::pair<std::string_view, std::string>, std::vector<code::NodeId>>;

IdentityIndex identity_index(std::span<const code::NodeId> nodes, const code::ASTMetadata& tree,
                             code::Language language) {
  IdentityIndex index;
  for (code::NodeId node : nodes) {
    auto identity = diff::nodes::member_identity_name(node, tree, language);
    if (identity) index[{identity->label, std::move(identity->name)}].push_back(node);
  }
  return index;
}

void resolve_pair(code::NodeId b, code::NodeId a, const code::ASTMetadata& before_tree,
                  const code::ASTMetadata& after_tree, std::uint32_t mask, std::string_view label,
                  diff::ASTDiff& diff) {
  resolve::resolve_forest({b}, {a}, before_tree, after_tree, mask, label, diff);
}

}  // namespace

// Pairs leftovers that carry the same member label and name, resolves each pair and removes it
// from both vectors, so the caller goes on with what is left.
void anchor_leftovers_by_member_name(std::vector<code::NodeId>& before,
                                     std::vector<code::NodeId>& after,
                                     const code::ASTMetadata& before_tree,
                                     const code::ASTMetadata& after_tree, std::string_view label,
                                     diff::ASTDiff& diff) {
  if (before.empty() || after.empty()) return;
  const code::Language language = before_tree.language;
  IdentityIndex before_index = identity_index(before, before_tree, language);
  if (before_index.empty()) return;
  IdentityIndex after_index = identity_index(after, after_tree, language);
  std::vector<std::pair<code::NodeId, code::NodeId>> pairs;
  for (auto& [identity, bs] : before_index) {
    auto it = after_index.find(identity);
    // Pairing needs equally many bearers of the name: two before and three after leaves all five
    // to later steps.
    if (it == after_index.end() || it->second.size() != bs.size()) continue;
    std::vector<code::NodeId> as = it->second;
    auto by_preorder = [](const code::ASTMetadata& tree) {
      return [&tree](code::NodeId x, code::NodeId y) {
        return preorder_or_last(tree, x) < preorder_or_last(tree, y);
      };
    };
    std::stable_sort(bs.begin(), bs.end(), by_preorder(before_tree));
    std::stable_sort(as.begin(), as.end(), by_preorder(after_tree));
    for (std::size_t i = 0; i < bs.size(); ++i) pairs.emplace_back(bs[i], as[i]);
  }
  if (pairs.empty()) return;
  // The hash map's iteration order is unspecified, so the pairs are sorted before they are
  // resolved and written to the diff.
  std::sort(pairs.begin(), pairs.end(), [&](const auto& x, const auto& y) {
    return std::pair(preorder_or_last(before_tree, x.first), preorder_or_last(after_tree, x.second)) <
           std::pair(preorder_or_last(before_tree, y.first), preorder_or_last(after_tree, y.second));
  });
  const std::uint32_t mask = diff::nodes::language_operator_family_mask(language);
  // One set holds ids from both trees, so it relies on before and after ids not overlapping.
  code::NodeSet paired;
  for (const auto& [b, a] : pairs) {
    resolve_pair(b, a, before_tree, after_tree, mask, label, diff);
    paired.insert(b);
    paired.insert(a);
  }
  std::erase_if(before, [&](code::NodeId id) { return paired.contains(id); });
  std::erase_if(after, [&](code::NodeId id) { return paired.contains(id); });
}

// Segments serve the hash matching alone; their leftovers are pooled in list order and then
// settled together. With oversized set, leftovers facing an empty side go to the residual step
// instead of being pruned, and unequal counts are held to a limit on node pairs instead of the
// limits on roots and nodes.
void resolve_child_sequence(std::vector<code::NodeId> before, std::vector<code::NodeId> after,
                            const code::ASTMetadata& before_tree,
                            const code::ASTMetadata& after_tree, bool oversized,
                            std::string_view label, diff::ASTDiff& diff) {
  std::vector<code::NodeId> left_before, left_after;
  for (const Segment& segment : split_into_anchored_segments(before, after, diff)) {
    const auto matches = myers_lcs(subtree_hash_keys(segment.before, before_tree, true),
                                   subtree_hash_keys(segment.after, after_tree, false), kTreeBudget);
    // Nothing of a segment over the limit reaches the leftovers, so its children get no pairing by
    // name or position.
    if (!matches) {
      prune_all(segment.before, segment.after, before_tree, after_tree, label, diff);
      continue;
    }
    std::vector<bool> used_before(segment.before.size()), used_after(segment.after.size());
    for (const auto& [i, j] : *matches) {
      // A key made up for a missing hash may equal a real hash, so the hashes are compared again;
      // a rejected pair stays among the leftovers.
      if (!same_subtree_hash(segment.before[i], segment.after[j], before_tree, after_tree)) continue;
      emit_identical_subtree(segment.before[i], segment.after[j], before_tree, after_tree, label, diff);
      used_before[i] = used_after[j] = true;
    }
    for (std::size_t i = 0; i < segment.before.size(); ++i)
      if (!used_before[i]) left_before.push_back(segment.before[i]);
    for (std::size_t j = 0; j < segment.after.size(); ++j)
      if (!used_after[j]) left_after.push_back(segment.after[j]);
  }

  anchor_leftovers_by_member_name(left_before, left_after, before_tree, after_tree, label, diff);

  const std::uint32_t mask = diff::nodes::language_operator_family_mask(before_tree.language);
  if (left_before.empty() || left_after.empty()) {
    if (oversized)
      residual::resolve_unequal_segment_via_kind_only_anchors(left_before, left_after, before_tree,
                                                              after_tree, label, diff);
    else
      prune_all(left_before, left_after, before_tree, after_tree, label, diff);
    return;
  }
  // Equal counts are paired by position, whatever the kinds or sizes: three against three gives
  // three one-to-one resolutions.
  if (left_before.size() == left_after.size()) {
    for (std::size_t i = 0; i < left_before.size(); ++i)
      resolve_pair(left_before[i], left_after[i], before_tree, after_tree, mask, label, diff);
    return;
  }
  const std::uint64_t before_size = total_size(left_before, before_tree);
  const std::uint64_t after_size = total_size(left_after, after_tree);
  if (oversized) {
    if (before_size * after_size <= resolve::kMaxNodePairs)
      resolve::resolve_forest(std::move(left_before), std::move(left_after), before_tree, after_tree,
                              mask, label, diff);
    else
      residual::resolve_unequal_segment_via_kind_only_anchors(left_before, left_after, before_tree,
                                                              after_tree, label, diff);
    return;
  }
  // Five roots with 900 nodes against six with 1000 make 1900 and go in as one forest; 21 roots on
  // a side go to the residual step however small they are.
  if (left_before.size() <= kMaxForestRoots && left_after.size() <= kMaxForestRoots &&
      before_size + after_size <= kMaxForestNodes)
    resolve::resolve_forest(std::move(left_before), std::move(left_after), before_tree, after_tree,
                            mask, label, diff);
  else
    // Too large for one forest, yet a large member that merely changed
    // must not be thrown away whole because a sibling came or went.
    residual::resolve_unequal_segment_via_kind_only_anchors(left_before, left_after, before_tree,
                                                            after_tree, label, diff);
}

}  // namespace diff::apted::common::myers
