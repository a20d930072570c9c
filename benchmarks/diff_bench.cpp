// The pipeline on generated C files whose every function changed one
// constant: both phases, a thread start, and one invariant check (what a
// debug build pays after every step).
#include <map>
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "code/code.h"
#include "diff/diff.h"
#include "diff/invariants.h"

namespace {

// Times the diff pipeline on two generated C texts that differ in a few constants. The pair
// function parses both texts once per size and caches them, so the benchmarks share the same input
// and parsing stays outside the timed loops. Apart from the thread start, which needs no input,
// each benchmark also reports the node count of the before side.
std::string generate_c(int lines, int variant) {
  std::string out;
  int line = 0;
  for (int f = 0; line < lines; ++f) {
    out += fmt::format("int function_{}(int a, int b) {{\n", f);
    ++line;
    // A full function has 13 lines. For 10,000 lines, 769 full functions fill 9,997, and the last
    // one is just header, return and brace.
    for (int s = 0; s < 10 && line < lines - 2; ++s, ++line) {
      switch (s % 5) {
        // Here variant matters at s = 5 alone, turning the constant 5 into 6, while s = 0 stays
        // the same on both sides.
        case 0: out += fmt::format("  a = b + {};\n", s + (s == 5 ? variant : 0)); break;
        case 1: out += fmt::format("  b = f{}(a, {});\n", s, f); break;
        case 2: out += "  if (a > b) { a -= b; }\n"; break;
        case 3: out += "  a++;\n"; break;
        // Reached at s = 4 and s = 9. In function 3 the constant goes from 3 to 4.
        default: out += fmt::format("  g_total += {};\n", f + variant); break;
      }
    }
    out += "  return a;\n}\n";
    line += 2;
  }
  return out;
}

struct Pair {
  code::Code before, after;
};

const Pair& pair(int lines) {
  static std::map<int, Pair> cache;
  // Looks first and builds after, so a size already cached is not generated and parsed again.
  auto it = cache.find(lines);
  if (it == cache.end()) {
    it = cache
             .emplace(lines, Pair{code::Code::from_string(generate_c(lines, 0), code::Language::C),
                                  code::Code::from_string(generate_c(lines, 1), code::Language::C)})
             .first;
  }
  return it->second;
}

void set_nodes(benchmark::State& state, const Pair& p) {
  state.counters["nodes"] = static_cast<double>(p.before.metadata.ast->node_count());
}

void BM_PendingPhase(benchmark::State& state) {
  const Pair& p = pair(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    diff::PendingDiff pending = diff::Diff::pending_with_config(p.before, p.after, {});
    benchmark::DoNotOptimize(pending.unmatched_before);
  }
  set_nodes(state, p);
}

void BM_WholeDiff(benchmark::State& state) {
  const Pair& p = pair(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    diff::Diff d = diff::Diff::from_code_with_config(p.before, p.after, {});
    benchmark::DoNotOptimize(d.ast->mappings.size());
  }
  set_nodes(state, p);
}

void BM_InvariantCheck(benchmark::State& state) {
  const Pair& p = pair(static_cast<int>(state.range(0)));
  // The diff and the cache are built once up front, leaving the check alone in the loop.
  const diff::Diff d = diff::Diff::from_code_with_config(p.before, p.after, {});
  const diff::NodeCache cache = diff::NodeCache::build(p.before, p.after);
  for (auto _ : state) {
    auto found = diff::invariant_violations(*d.ast, cache, true);
    benchmark::DoNotOptimize(found.size());
  }
  set_nodes(state, p);
}

void BM_PipelineThreadStart(benchmark::State& state) {
  // The callable does next to nothing, so the time is almost entirely the cost of
  // on_pipeline_stack itself.
  for (auto _ : state) benchmark::DoNotOptimize(diff::on_pipeline_stack([] { return 1; }));
}

#define SIZES Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_PendingPhase)->SIZES;
BENCHMARK(BM_WholeDiff)->SIZES;
BENCHMARK(BM_InvariantCheck)->SIZES;
BENCHMARK(BM_PipelineThreadStart)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
