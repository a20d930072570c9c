// Hash matching (both calls of the pending phase) on generated C files:
// one with 1% of its lines edited here and there, one with every function
// moved. Parsing, metadata and the node cache are built outside the timing.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "code/code.h"
#include "diff/ast_diff.h"
#include "diff/hash_tree_matching.h"
#include "diff/node_cache.h"
#include "diff/solve_hash_descent.h"

namespace {

using diff::hash_tree_matching::ShiftMap;

// About five nodes a line, as in commented code, so that 50,000 lines stay
// within the node limit of a syntax tree.
constexpr int kLinesPerFunction = 10;

// Function k's lines; `edited` is the line to change, or -1. Every 50th
// function is one shared helper, so some hashes have many copies.
std::vector<std::string> function_lines(int k, int edited) {
  int n = k % 50 == 0 ? 0 : k;
  std::string name = k % 50 == 0 ? "helper" : fmt::format("fn_{}", k);
  std::vector<std::string> lines = {
      fmt::format("// {}: scales, clamps and offsets its argument.", name),
      "// Generated.",
      fmt::format("int {}(int a) {{", name),
      fmt::format("  int x = a * {};", n % 17 + 2),
      fmt::format("  if (x > {}) {{", n),
      fmt::format("    x -= {};", n % 7 + 1),
      "  }",
      fmt::format("  return x + {};", n),
      "}",
      "",
  };
  if (edited == 3) lines[3] = fmt::format("  int x = a / {};", n % 17 + 2);
  if (edited == 5) lines[5] = fmt::format("    x -= {};", n % 7 + 100);
  if (edited == 7) lines[7] = fmt::format("  return x * {};", n);
  return lines;
}

std::string join(const std::vector<std::vector<std::string>>& functions) {
  std::string text;
  for (const auto& lines : functions)
    for (const std::string& line : lines) text += line + '\n';
  return text;
}

enum Scenario { kScatteredEdits, kShuffled };

struct Pair {
  code::Code before, after;
  diff::NodeCache cache;
};

Pair make_pair(Scenario scenario, int lines) {
  int count = lines / kLinesPerFunction;
  std::vector<std::vector<std::string>> before, after;
  std::mt19937 rng(1234);
  for (int k = 0; k < count; ++k) before.push_back(function_lines(k, -1));
  if (scenario == kScatteredEdits) {
    // One line in a hundred, in functions picked at random.
    std::vector<int> edits(count, -1);
    int wanted = lines / 100;
    const int editable[] = {3, 5, 7};
    for (int done = 0; done < wanted;) {
      int k = static_cast<int>(rng() % count);
      if (k % 50 == 0 || edits[k] != -1) continue;
      edits[k] = editable[rng() % 3];
      ++done;
    }
    for (int k = 0; k < count; ++k) after.push_back(function_lines(k, edits[k]));
  } else {
    after = before;
    std::shuffle(after.begin(), after.end(), rng);
  }
  Pair pair{code::Code::from_string(join(before), code::Language::C),
            code::Code::from_string(join(after), code::Language::C),
            {}};
  pair.cache = diff::NodeCache::build(pair.before, pair.after);
  return pair;
}

void BM_HashMatching(benchmark::State& state, Scenario scenario) {
  const int lines = static_cast<int>(state.range(0));
  Pair pair = make_pair(scenario, lines);
  const code::ASTMetadata& bm = *pair.before.metadata.ast;
  const code::ASTMetadata& am = *pair.after.metadata.ast;
  std::size_t mapped = 0;
  for (auto _ : state) {
    diff::ASTDiff d;
    ShiftMap shifts;
    diff::hash_tree_matching::solve_with_hash_map(
        pair.before, pair.after, pair.cache, d, bm.node_unordered_hash, am.nodes_by_unordered_hash,
        diff::MappingOrigin::Tag::HashMatch, diff::MappingOrigin::Tag::IdenticalDescendants, shifts,
        diff::hash_tree_matching::NodeSelectionConfig{}.to_node_list_selector());
    diff::solve_hash_descent::solve(pair.before, pair.after, pair.cache, d, shifts);
    mapped = d.before_to_after.paired_count();
    benchmark::DoNotOptimize(d);
  }
  state.counters["nodes"] = static_cast<double>(bm.node_count());
  state.counters["mapped"] = static_cast<double>(mapped);
}

BENCHMARK_CAPTURE(BM_HashMatching, scattered_edits, kScatteredEdits)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HashMatching, shuffled, kShuffled)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
