#include "diff/parallel_pairs.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "common/task_pool.h"
#include "diff/diff.h"

namespace diff::parallel_pairs {

namespace {

std::atomic<std::size_t> g_limit{0};

// With the workers kept in a pool, two pairs are worth a second thread when
// their work is.
constexpr std::size_t kMinPairs = 2;
// Node pairs of alignment work that pay for handing work to one more thread.
constexpr double kNodePairsPerWorker = 2'000;

bool inside(NodeId node, const Span& span, const code::ASTMetadata& tree) {
  if (node == 0) return true;
  const auto pre = tree.preorder_of(node);
  return pre && *pre >= span.first && *pre < span.end;
}

bool group_inside(std::span<const NodeId> nodes, const Span& span, const code::ASTMetadata& tree) {
  return std::ranges::all_of(nodes, [&](NodeId n) { return n != 0 && inside(n, span, tree); });
}

// Whether every change of `ops` concerns only nodes of the pair's subtrees.
bool confined(std::span<const DiffOp> ops, const Span& before_span, const Span& after_span,
              const code::ASTMetadata& before, const code::ASTMetadata& after) {
  for (const DiffOp& op : ops) {
    if (op.kind == DiffOp::Kind::AddGroup) {
      if (!group_inside(op.group.before, before_span, before) || !group_inside(op.group.after, after_span, after))
        return false;
    } else if (!inside(op.before, before_span, before) || !inside(op.after, after_span, after)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<Span> span_of(NodeId node, const code::ASTMetadata& tree) {
  const auto pre = tree.preorder_of(node);
  const std::uint32_t* size = tree.subtree_sizes.find(node);
  if (!pre || !size) return std::nullopt;
  return Span{*pre, *pre + *size};
}

std::size_t worker_limit() {
  const std::size_t set = g_limit.load(std::memory_order_relaxed);
  if (set) return set;
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMaxWorkers);
}

void set_worker_limit(std::size_t limit) { g_limit.store(limit, std::memory_order_relaxed); }

bool disjoint_subtrees(std::span<const NodeId> nodes, const code::ASTMetadata& tree) {
  std::vector<Span> spans;
  spans.reserve(nodes.size());
  for (NodeId n : nodes) {
    auto span = span_of(n, tree);
    if (!span) return false;
    spans.push_back(*span);
  }
  std::ranges::sort(spans, {}, &Span::first);
  // Subtrees are contiguous in preorder, so a nested one starts before its
  // predecessor ends.
  for (std::size_t i = 1; i < spans.size(); ++i)
    if (spans[i].first < spans[i - 1].end) return false;
  return true;
}

bool run(std::span<const Pair> pairs, const code::ASTMetadata& before, const code::ASTMetadata& after,
         const std::function<void(const Pair&, ASTDiff&)>& step, ASTDiff& diff) {
  if (pairs.size() < kMinPairs || diff.journal || diff.base) return false;
  std::vector<NodeId> before_nodes, after_nodes;
  double node_pairs = 0;  // node pairs an alignment of each pair may compare
  std::vector<double> work_of(pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const Pair& p = pairs[i];
    before_nodes.push_back(p.before);
    after_nodes.push_back(p.after);
    const std::uint32_t* nb = before.subtree_sizes.find(p.before);
    const std::uint32_t* na = after.subtree_sizes.find(p.after);
    if (!nb || !na) return false;
    work_of[i] = static_cast<double>(*nb) * *na;
    node_pairs += work_of[i];
  }
  const std::size_t workers =
      std::min({worker_limit(), pairs.size(), static_cast<std::size_t>(node_pairs / kNodePairsPerWorker)});
  if (workers < 2) return false;
  if (!disjoint_subtrees(before_nodes, before) || !disjoint_subtrees(after_nodes, after)) return false;

  std::vector<std::vector<DiffOp>> journals(pairs.size());
  std::vector<char> kept(pairs.size(), 0);
  std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> placed(pairs.size());
  // Largest first, so that no long pair starts last and holds up the batch;
  // the journals are still applied in the order of `pairs`.
  std::vector<std::size_t> order(pairs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t x, std::size_t y) { return work_of[x] > work_of[y]; });
  std::atomic<std::size_t> next{0};
  // Each pair works on its own overlay of the untouched diff, so a worker
  // holds only the changes of the pair at hand.
  const auto work = [&] {
    for (std::size_t taken; (taken = next.fetch_add(1)) < pairs.size();) {
      const std::size_t i = order[taken];
      ASTDiff overlay = ASTDiff::over(diff);
      overlay.journal = &journals[i];
      step(pairs[i], overlay);
      const auto bs = span_of(pairs[i].before, before), as = span_of(pairs[i].after, after);
      kept[i] = bs && as && confined(journals[i], *bs, *as, before, after);
      // Placed here, so that the replay below needs no lookups of its own.
      placed[i].reserve(journals[i].size());
      for (const DiffOp& op : journals[i]) {
        if (op.kind != DiffOp::Kind::AddMapping) {
          placed[i].emplace_back(ASTDiff::kUnplaced, ASTDiff::kUnplaced);
          continue;
        }
        placed[i].emplace_back(before.preorder_of(op.before).value_or(ASTDiff::kUnplaced),
                               after.preorder_of(op.after).value_or(ASTDiff::kUnplaced));
      }
    }
  };
  // The engine recurses as deep as on the pipeline's own stack.
  static common::TaskPool pool({"veltrane-pairs", kDiffThreadStack});
  const std::vector<std::function<void()>> copies(workers, work);
  pool.run(copies);

  if (!std::ranges::all_of(kept, [](char k) { return k != 0; })) return false;
  // One growth of the mapping table instead of a rehash every doubling.
  std::size_t added = 0;
  for (const auto& ops : journals) added += ops.size();
  diff.mappings.reserve(diff.mappings.size() + added);
  for (std::size_t i = 0; i < journals.size(); ++i) {
    if (before.index && after.index)
      diff.replay(journals[i], placed[i], *before.index, *after.index);
    else
      diff.replay(journals[i]);
  }
  return true;
}

}  // namespace diff::parallel_pairs
