// Parse, node metadata and node cache of generated C files: time per run and
// peak heap per node (tree-sitter's allocations included).
#include <map>
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "code/code.h"
#include "diff/node_cache.h"
#include "heap_peak.h"

namespace {

using heap_peak::PeakScope;

// Roughly six nodes a line, like ordinary C with comments and blank lines,
// so that 50,000 lines stay under the node ceiling.
std::string generate_c(int lines, int variant) {
  std::string out;
  // Tracks the lines written so far. A full function has 16: comment, header, 12 statements,
  // return and brace, so 10,000 lines make exactly 625 functions.
  int line = 0;
  for (int f = 0; line < lines; ++f) {
    out += fmt::format("/* Function {} of the generated module. */\n", f);
    out += fmt::format("int function_{}(int a, int b) {{\n", f);
    line += 2;
    // Stopping at lines - 2 leaves room for the return and the closing brace.
    for (int s = 0; s < 12 && line < lines - 2; ++s, ++line) {
      switch (s % 6) {
        // The one case that depends on variant: s = 0 and s = 6 give the constants 0 and 6 on one
        // side, 1 and 7 on the other. The two texts thus differ in two lines per full function.
        case 0: out += fmt::format("  a = b + {};\n", s + variant); break;
        case 1: out += "  // keep the counters in step\n"; break;
        case 2: out += fmt::format("  b = f{}(a);\n", s); break;
        case 3: out += "\n"; break;
        case 4: out += "  a++;\n"; break;
        default: out += fmt::format("  g_total += {};\n", f); break;
      }
    }
    out += "  return a;\n}\n";
    line += 2;
  }
  return out;
}

struct Sides {
  std::string before, after;
};

const Sides& sides(int lines) {
  static std::map<int, Sides> cache;
  // Generates both texts on the first request for a size; later benchmarks reuse them. References
  // into a std::map survive later insertions, so callers may hold the result.
  auto [it, fresh] = cache.try_emplace(lines);
  if (fresh) it->second = {generate_c(lines, 0), generate_c(lines, 1)};
  return it->second;
}

void set_counters(benchmark::State& state, const code::Code& code, std::int64_t peak, int sides_count) {
  double nodes = code.metadata.ast ? static_cast<double>(code.metadata.ast->node_count()) : 0;
  state.counters["nodes"] = nodes;
  state.counters["bytes"] = static_cast<double>(code.text.size());
  // Skipped without nodes, which avoids a division by zero. With sides_count = 2 the node count of
  // one side stands for both.
  if (nodes > 0) state.counters["peak_B/node"] = static_cast<double>(peak) / (nodes * sides_count);
}

void BM_Parse(benchmark::State& state) {
  const std::string& text = sides(static_cast<int>(state.range(0))).before;
  for (auto _ : state) {
    code::Code code = code::Code::parse_only(text, code::Language::C);
    benchmark::DoNotOptimize(code.tree.get());
  }
  // Supplies the metadata for the node count. It is built before the scope opens, so its memory
  // belongs to the baseline and not to the parse's peak.
  code::Code code = code::Code::from_string(text, code::Language::C);
  PeakScope scope;
  { code::Code parsed = code::Code::parse_only(text, code::Language::C); }
  set_counters(state, code, scope.peak(), 1);
}

void BM_ParseAndMetadata(benchmark::State& state) {
  const std::string& text = sides(static_cast<int>(state.range(0))).before;
  for (auto _ : state) {
    code::Code code = code::Code::from_string(text, code::Language::C);
    benchmark::DoNotOptimize(code.metadata.ast->node_count());
  }
  // The peak comes from one extra run after the timed loop, which keeps the loop free of measuring
  // code.
  PeakScope scope;
  code::Code code = code::Code::from_string(text, code::Language::C);
  set_counters(state, code, scope.peak(), 1);
}

void BM_Metadata(benchmark::State& state) {
  const std::string& text = sides(static_cast<int>(state.range(0))).before;
  code::Code code = code::Code::from_string(text, code::Language::C);
  for (auto _ : state) {
    auto meta = code::metadata::compute_ast_metadata(code);
    benchmark::DoNotOptimize(meta->node_count());
  }
  PeakScope scope;
  auto meta = code::metadata::compute_ast_metadata(code);
  // Must be read while meta is alive: this is what the metadata still holds, whereas the peak also
  // includes temporary memory.
  std::int64_t kept = heap_peak::live.load() - scope.base;
  set_counters(state, code, scope.peak(), 1);
  state.counters["kept_B/node"] = static_cast<double>(kept) / static_cast<double>(meta->node_count());
}

// Both sides of one diff: parse, metadata, then the cache.
void BM_BothSidesWithCache(benchmark::State& state) {
  const Sides& s = sides(static_cast<int>(state.range(0)));
  // Destroying both Codes and the cache at the end of each iteration is part of the measured time.
  for (auto _ : state) {
    code::Code before = code::Code::from_string(s.before, code::Language::C);
    code::Code after = code::Code::from_string(s.after, code::Language::C);
    diff::NodeCache cache = diff::NodeCache::build(before, after);
    benchmark::DoNotOptimize(cache.after.size());
  }
  PeakScope scope;
  code::Code before = code::Code::from_string(s.before, code::Language::C);
  code::Code after = code::Code::from_string(s.after, code::Language::C);
  diff::NodeCache cache = diff::NodeCache::build(before, after);
  // The peak covers both sides, hence the 2. The sides differ in number literals alone, so
  // counting the nodes of before is enough.
  set_counters(state, before, scope.peak(), 2);
}

// Expands to the tail of a call chain, so it has to follow an arrow.
#define SIZES Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Parse)->SIZES;
BENCHMARK(BM_ParseAndMetadata)->SIZES;
BENCHMARK(BM_Metadata)->SIZES;
BENCHMARK(BM_BothSidesWithCache)->SIZES;

}  // namespace

int main(int argc, char** argv) {
  // Has to precede the first parse: a block allocated uncounted but freed through the counting
  // functions would push the live total too low.
  heap_peak::count_tree_sitter();
  benchmark::Initialize(&argc, argv);
  // Initialize has already removed the flags it knows, so whatever remains is a mistyped option.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
