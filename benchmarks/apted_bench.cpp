// The tree edit distance engine at its size cap (600,000 node pairs) over
// the tree shapes that stress it differently: deep chains, wide flat nodes,
// balanced trees and pairs of very different sizes. Each run reports the
// time and the peak heap per node pair and the largest single-path table.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "common/thread.h"
#include "diff/apted/apted_test_util.h"
#include "diff/apted/common/edit_mapping.h"
#include "diff/apted/engine.h"
#include "diff/diff.h"
#include "heap_peak.h"

namespace {

using diff::apted::testing::leaf;
using diff::apted::testing::node;
using diff::apted::testing::Outline;
using diff::apted::testing::Tree;

// Times the tree edit distance engine on synthetic trees and reports its cost per node pair. The
// shapes function registers the runs, each a shape with two sizes, and BM_Engine has make build
// both outlines from one generator with a fixed seed. The engine then works on a spawned thread
// that writes its statistics and heap peak into locals of BM_Engine, which turns them into
// counters after the join.
const char* const kLeafKinds[] = {"identifier", "number_literal", "+", "comment"};

Outline random_leaf(std::mt19937& rng) {
  return leaf(kLeafKinds[rng() % 4], rng() % 2 ? "a" : "b");
}

Outline chain(std::mt19937& rng, int n) {
  Outline s = random_leaf(rng);
  // Each turn wraps the tree so far in a parent with one child, so depth equals node count: n =
  // 774 wraps the first leaf 773 times.
  for (int i = 1; i < n; ++i) s = node(rng() % 2 ? "block" : "call", {std::move(s)}, 1 + rng() % 2);
  return s;
}

Outline flat(std::mt19937& rng, int n) {
  std::vector<Outline> kids;
  // Counts from 1 because the parent is one of the n nodes.
  for (int i = 1; i < n; ++i) kids.push_back(random_leaf(rng));
  return node("block", std::move(kids));
}

// A complete binary tree of n nodes.
Outline balanced(std::mt19937& rng, int n, int at = 0) {
  std::vector<Outline> kids;
  // Nodes are numbered as in a binary heap. With n = 6, node 2 gets child 5 but not 6, and nodes 3
  // to 5 have no children and become leaves.
  for (int c = 2 * at + 1; c <= 2 * at + 2 && c < n; ++c) kids.push_back(balanced(rng, n, c));
  if (kids.empty()) return random_leaf(rng);
  return node(rng() % 2 ? "block" : "call", std::move(kids), 1 + rng() % 2);
}

// A spine whose heavy child alternates between first and last: no single
// left or right path serves it.
Outline zigzag(std::mt19937& rng, int n) {
  Outline s = random_leaf(rng);
  // A turn adds two nodes, a spine node and a leaf, to the single starting leaf. For n = 774 it
  // runs 386 times and gives 773 nodes.
  for (int i = 2, side = 0; i < n; i += 2, side ^= 1) {
    std::vector<Outline> kids;
    kids.push_back(std::move(s));
    kids.push_back(random_leaf(rng));
    // With side at 1 the spine becomes the last child, so the long path changes sides at each
    // level.
    if (side) std::swap(kids[0], kids[1]);
    s = node("call", std::move(kids), 1 + rng() % 2);
  }
  return s;
}

Outline random_shape(std::mt19937& rng, int n) { return diff::apted::testing::random_tree(rng, n); }

// The values travel as integer benchmark arguments and show up in the run names, so reordering
// them renames runs.
enum Shape { kChain, kFlat, kBalanced, kRandom, kZigzag };

Outline make(Shape shape, std::mt19937& rng, int n) {
  switch (shape) {
    case kChain:
      return chain(rng, n);
    case kFlat:
      return flat(rng, n);
    case kBalanced:
      return balanced(rng, n);
    case kZigzag:
      return zigzag(rng, n);
    default:
      return random_shape(rng, n);
  }
}

// state.range: shape, before size, after size, with reconstruction (0/1).
void BM_Engine(benchmark::State& state) {
  const Shape shape = static_cast<Shape>(state.range(0));
  const int nb = static_cast<int>(state.range(1)), na = static_cast<int>(state.range(2));
  const bool reconstruct = state.range(3) != 0;
  // Both trees draw from this one generator: after continues the sequence where before stopped
  // instead of repeating its draws.
  std::mt19937 rng(42);
  Tree before({make(shape, rng, nb)}, 1'000'000);
  Tree after({make(shape, rng, na)}, 10'000'000);
  const std::vector<code::NodeId> before_roots = before.tops(), after_roots = after.tops();
  const std::uint32_t mask = 0;
  const diff::DirectionMap none;

  diff::apted::engine::EngineStats stats;
  std::size_t peak = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // The lambda writes stats and peak by reference, so the join must come before either is read.
    // Thread start and join fall inside the measured time.
    auto handle = common::spawn({"veltrane-diff", diff::kDiffThreadStack}, [&] {
      // The heap counters are global to the process, so an allocation on another thread during the
      // scope would count too.
      const heap_peak::PeakScope scope;
      namespace apted = diff::apted;
      auto bi = apted::common::PostorderIndexer::build(before.meta, before_roots, none);
      auto ai = apted::common::PostorderIndexer::build(after.meta, after_roots, none);
      auto delta =
          apted::engine::compute_delta(bi.node_count, ai.node_count, before.meta, after.meta, mask,
                                       before_roots, after_roots, none, none, nullptr, &stats);
      if (reconstruct) {
        auto decisions = apted::common::compute_edit_mapping(
            bi, ai, before.meta, after.meta, apted::common::UnitCostModel{mask}, delta, nullptr);
        benchmark::DoNotOptimize(decisions);
      }
      benchmark::DoNotOptimize(delta);
      peak = static_cast<std::size_t>(scope.peak());
    });
    handle->join();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double pairs = static_cast<double>(nb) * na;
  state.counters["pairs"] = pairs;
  // Average over the iterations: 30 ms a run at 600,000 pairs gives 50 ns.
  state.counters["ns_per_pair"] = seconds * 1e9 / static_cast<double>(state.iterations()) / pairs;
  state.counters["peak_MiB"] = static_cast<double>(peak) / (1 << 20);
  state.counters["peak_B_per_pair"] = static_cast<double>(peak) / pairs;
  state.counters["table_MiB"] = static_cast<double>(stats.largest_table_bytes) / (1 << 20);
  state.counters["spf_a"] = static_cast<double>(stats.spf_a_calls);
  state.counters["spf_path"] = static_cast<double>(stats.spf_path_calls);
}

void shapes(benchmark::internal::Benchmark* b) {
  // The argument order must match the state.range indices in BM_Engine. Sizes keep the product
  // near 600,000, as in 774 * 774 = 599,076 or 60 * 10000.
  for (int reconstruct : {0, 1}) {
    b->Args({kChain, 774, 774, reconstruct});
    b->Args({kFlat, 774, 774, reconstruct});
    b->Args({kBalanced, 774, 774, reconstruct});
    b->Args({kRandom, 774, 774, reconstruct});
    b->Args({kZigzag, 774, 774, reconstruct});
    b->Args({kBalanced, 100, 6000, reconstruct});
    b->Args({kBalanced, 6000, 100, reconstruct});
    b->Args({kRandom, 100, 6000, reconstruct});
    b->Args({kChain, 60, 10000, reconstruct});
    b->Args({kFlat, 10000, 60, reconstruct});
  }
  b->ArgNames({"shape", "before", "after", "reconstruct"});
  // Wall time is needed because the work happens on a spawned thread, which the benchmark thread's
  // CPU time would miss.
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Engine)->Apply(shapes);

}  // namespace

BENCHMARK_MAIN();
