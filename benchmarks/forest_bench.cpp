// A full structural diff of a generated 10,000-line C file against two
// edited copies: 50 scattered one-line edits, and every other function
// rewritten. Time per diff and peak heap of the diff (both Codes parsed
// beforehand).
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "code/code.h"
#include "diff/diff.h"
#include "heap_peak.h"

namespace {

using heap_peak::PeakScope;

constexpr int kLines = 10'000;
constexpr int kFunctionLines = 20;

enum class Edit { Scattered, HalfRewritten };

// Functions of 20 lines: a header, 17 statements, a return and a brace.
// Scattered edits change one statement in every 200th line; rewritten
// functions get other statements throughout.
std::string generate(Edit* edit) {
  std::string out;
  int line = 0;
  for (int f = 0; line < kLines; ++f) {
    const bool rewritten = edit && *edit == Edit::HalfRewritten && f % 2 == 1;
    out += fmt::format("int function_{}(int a, int b) {{\n", f);
    ++line;
    for (int s = 0; s < kFunctionLines - 3; ++s, ++line) {
      const bool touched = edit && *edit == Edit::Scattered && line % (kLines / 50) == 7;
      if (rewritten) {
        out += fmt::format("  if (b > {}) b = helper_{}(a, b) * {};\n", s, f, s + 2);
      } else if (s % 3 == 0) {
        out += fmt::format("  a = b + {};\n", touched ? s + 1000 : s);
      } else if (s % 3 == 1) {
        out += fmt::format("  b = step_{}(a, {});\n", touched ? f + 1 : f, s);
      } else {
        out += touched ? "  a--;\n" : "  a++;\n";
      }
    }
    out += "  return a;\n}\n";
    line += 2;
  }
  return out;
}

void BM_FullDiff(benchmark::State& state) {
  Edit edit = static_cast<Edit>(state.range(0));
  const code::Code before = code::Code::from_string(generate(nullptr), code::Language::C);
  const code::Code after = code::Code::from_string(generate(&edit), code::Language::C);
  std::size_t mappings = 0;
  for (auto _ : state) {
    diff::Diff d = diff::Diff::from_code_with_config(before, after, {});
    mappings = d.ast->mappings.size();
    benchmark::DoNotOptimize(mappings);
  }
  PeakScope scope;
  { diff::Diff d = diff::Diff::from_code_with_config(before, after, {}); }
  const double nodes = static_cast<double>(before.metadata.ast->node_count() + after.metadata.ast->node_count());
  state.counters["nodes"] = nodes;
  state.counters["mappings"] = static_cast<double>(mappings);
  state.counters["peak_MiB"] = static_cast<double>(scope.peak()) / (1024.0 * 1024.0);
}

BENCHMARK(BM_FullDiff)
    ->ArgName("half_rewritten")
    ->Arg(static_cast<int>(Edit::Scattered))
    ->Arg(static_cast<int>(Edit::HalfRewritten))
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  heap_peak::count_tree_sitter();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
