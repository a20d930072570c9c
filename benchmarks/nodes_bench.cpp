// Node-kind predicates run once per node or node pair inside the matching
// loops; these measure them over a realistic spread of kinds.
#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "diff/nodes.h"

namespace {

using code::Language;

// Measures small predicates over fixed tables of node kinds and leaf texts. Each benchmark runs
// its whole table once per iteration and reports the number of calls as items processed, so items
// per second reads as calls per second. The pair benchmark crosses this table with itself, so its
// work grows with the square of the entries.
const std::vector<std::string_view> kKinds = {
    "identifier",
    "(",
    ")",
    "call_expression",
    "+",
    "-",
    "==",
    "!=",
    "string_literal",
    ";",
    "field_identifier",
    "block",
    "=",
    "+=",
    "integer_literal",
    "comment",
    "public",
    "private",
    "function_definition",
    "import_statement",
    "true",
    "false",
    "<<=",
    "object",
    "->",
    ".",
};

void BM_KindsUpdateAllowed(benchmark::State& state) {
  auto language = static_cast<Language>(state.range(0));
  for (auto _ : state) {
    for (std::string_view a : kKinds)
      for (std::string_view b : kKinds)
        benchmark::DoNotOptimize(diff::nodes::kinds_update_allowed(a, b, language));
  }
  // Ordered pairs, each kind with itself included: 26 kinds make 676 calls per iteration.
  state.SetItemsProcessed(state.iterations() * kKinds.size() * kKinds.size());
}
// Arguments travel as integers, so the language is cast here and cast back inside the benchmark.
BENCHMARK(BM_KindsUpdateAllowed)
    ->Arg(static_cast<int>(Language::Java))
    ->Arg(static_cast<int>(Language::TypeScript))
    ->Arg(static_cast<int>(Language::JSON));

void BM_FixedPredicates(benchmark::State& state) {
  for (auto _ : state) {
    for (std::string_view kind : kKinds) {
      benchmark::DoNotOptimize(diff::nodes::is_generic_token_kind(kind));
      benchmark::DoNotOptimize(diff::nodes::is_comment(kind));
      benchmark::DoNotOptimize(diff::nodes::is_identifier_kind(kind));
      benchmark::DoNotOptimize(diff::nodes::is_reference(kind, Language::CPP));
    }
  }
  // The 4 is the number of predicate calls in the loop body and must change with it; 26 kinds give
  // 104 items per iteration.
  state.SetItemsProcessed(state.iterations() * kKinds.size() * 4);
}
BENCHMARK(BM_FixedPredicates);

void BM_LeafTextsSimilar(benchmark::State& state) {
  const std::vector<std::pair<std::string_view, std::string_view>> pairs = {
      {"counter", "counters"},
      {"maxValue", "minValue"},
      {"x", "y"},
      {"parse_header_line", "parse_header_lines"},
      {"\"hello world\"", "\"hello, world\""},
  };
  for (auto _ : state) {
    for (const auto& [a, b] : pairs)
      benchmark::DoNotOptimize(diff::nodes::leaf_texts_similar(a, b));
  }
  state.SetItemsProcessed(state.iterations() * pairs.size());
}
BENCHMARK(BM_LeafTextsSimilar);

}  // namespace

BENCHMARK_MAIN();
