// Painted ranges of a 20,000-line C file against a copy with every 50th
// function renamed inside and every 40th given an extra statement: the two
// range walks with move reconciliation, the merge of insertions, and the
// option filter that the viewer reruns on every option change.
#include <benchmark/benchmark.h>

#include <string>

#include "diff/text/move_reconciliation.h"
#include "diff/text/plain_ranges.h"
#include "diff/text/ranges_test_util.h"
#include "diff/text/render_options.h"

namespace {

using diff::text::render_options::RenderOptions;

std::string program(bool edited) {
  std::string out;
  for (int f = 0; f < 2000; ++f) {
    const bool renamed = edited && f % 50 == 0;
    const std::string v = renamed ? "acc" : "total";
    out += "int f" + std::to_string(f) + "(int n) {\n";
    out += "  int " + v + " = 0;\n";
    out += "  for (int i = 0; i < n; i++) {\n";
    out += "    " + v + " += i * " + std::to_string(f) + ";\n";
    out += "  }\n";
    if (edited && f % 40 == 0) out += "  printf(\"%d\\n\", " + v + ");\n";
    out += "  return " + v + ";\n";
    out += "}\n\n";
    out += "\n";
  }
  return out;
}

struct Fixture {
  diff::PassHarness h{code::Language::C, program(false), program(true)};
  Fixture() { diff::text::testing::match_all(h); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_PlainRanges(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    auto out = diff::text::plain_ranges(f.h.before(), f.h.after(), f.h.diff(), f.h.cache(), {});
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_PlainRanges)->Unit(benchmark::kMillisecond);

void BM_MergeAndApplyOptions(benchmark::State& state) {
  Fixture& f = fixture();
  const auto out = diff::text::plain_ranges(f.h.before(), f.h.after(), f.h.diff(), f.h.cache(), {});
  const RenderOptions options = state.range(0) ? RenderOptions::extended() : RenderOptions::minimal();
  for (auto _ : state) {
    auto merged = diff::text::merge_ranges(out.after, out.before);
    auto painted = diff::text::render_options::ranges_for_options(merged, f.h.after().text, options);
    benchmark::DoNotOptimize(painted);
  }
  state.counters["entries"] = static_cast<double>(out.after.size());
}
BENCHMARK(BM_MergeAndApplyOptions)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
