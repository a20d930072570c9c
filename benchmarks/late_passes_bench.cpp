// Each late matching pass alone, on the state the earlier steps leave for
// it, over generated C files of growing length whose every function holds
// the edits the passes look for (swapped arguments, a renamed name, a
// replaced value, a statement copied into both branches), and over one
// wide Python list, where a pass that scans a parent's children once per
// child turns quadratic. The fitted complexity should stay near N.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "code/code.h"
#include "code/metadata.h"
#include "diff/diff.h"

namespace {

// Every other line is blank, which keeps 50,000 lines within the node
// limit of a tree.
std::string generate(int lines, bool edited) {
  std::string out;
  for (int f = 0, line = 0; line < lines; ++f, line += 24) {
    out += fmt::format("int function_{}(int a, int b, int flag) {{\n", f);
    out += edited ? "  int x = combine(b, a);\n" : "  int x = combine(a, b);\n";
    out += fmt::format("  int y = scale(x, {});\n", edited ? f + 1 : f);
    out += edited ? "  int z = y + total;\n" : "  int z = y + count;\n";
    if (edited) {
      out += "  if (flag) {\n    report(x, y, z);\n  } else {\n    report(x, y, z);\n  }\n";
    } else {
      out += "  report(x, y, z);\n  a++;\n  b++;\n  a--;\n  b--;\n";
    }
    out += "  g_sum += z;\n  return x + y;\n}\n";
  }
  std::string spaced;
  for (char c : out) {
    spaced += c;
    if (c == '\n') spaced += '\n';
  }
  return spaced;
}

struct State {
  code::Code before, after;
  diff::NodeCache cache;
  diff::ASTDiff seeded;  // as the steps before the late passes leave it
  diff::ASTDiff seeded_early;  // as the steps before the earlier pass below leave it
};

// A pass benchmarked here that runs before the late passes.
constexpr std::string_view kEarly = "extracted statements";

const State& state_for(int lines) {
  static std::map<int, std::unique_ptr<State>> states;
  auto& slot = states[lines];
  if (slot) return *slot;
  slot = std::make_unique<State>(State{code::Code::from_string(generate(lines, false), code::Language::C),
                                       code::Code::from_string(generate(lines, true), code::Language::C),
                                       {},
                                       {},
                                       {}});
  State& s = *slot;
  s.cache = diff::NodeCache::build(s.before, s.after);
  std::string_view previous, previous_early, last;
  for (const diff::Step& step : diff::pipeline_steps()) {
    if (step.name == kEarly) previous_early = last;
    if (step.name == "permuted leaves") break;
    previous = last = step.name;
  }
  diff::on_pipeline_stack([&] {
    diff::run_finish_phase(diff::run_pending_phase(s.before, s.after, {}, nullptr),
                           [&](const diff::Step& step, const diff::StepContext& context) {
                             if (step.name == previous) s.seeded = context.diff;
                             if (step.name == previous_early) s.seeded_early = context.diff;
                           });
    return 0;
  });
  return s;
}

void BM_LatePass(benchmark::State& state, std::string_view name) {
  const State& s = state_for(static_cast<int>(state.range(0)));
  const diff::Step* step = diff::find_step(name);
  const code::metadata::MetadataRef before_meta = code::metadata::metadata_of(s.before);
  const code::metadata::MetadataRef after_meta = code::metadata::metadata_of(s.after);
  const diff::DiffConfig config;
  for (auto _ : state) {
    state.PauseTiming();
    diff::ASTDiff d = name == kEarly ? s.seeded_early : s.seeded;
    state.ResumeTiming();
    diff::StepContext context{s.before, s.after, s.cache, *before_meta, *after_meta, config, d};
    // The passes walk with explicit stacks, so this thread's stack will do.
    step->run(context);
    benchmark::DoNotOptimize(d.mappings.size());
  }
  state.SetComplexityN(state.range(0));
  state.counters["nodes"] = static_cast<double>(before_meta->node_count());
}

enum class Wide {
  Renamed,   // every tenth value renamed
  Swapped,   // in every ten values the fourth and the eighth swapped
  Orphaned,  // as Renamed, with every comma recorded as deleted and inserted
};

std::string generate_wide(int elements, Wide shape, bool edited) {
  std::string out = "values = [\n";
  for (int i = 0; i < elements; ++i) {
    if (shape == Wide::Swapped) {
      const int shown = !edited ? i : i % 10 == 3 ? i + 4 : i % 10 == 7 ? i - 4 : i;
      out += fmt::format("    item_{},\n", shown);
    } else {
      out += fmt::format("    {}_{},\n", edited && i % 10 == 3 ? "renamed" : "item", i);
    }
  }
  out += "]\n";
  return out;
}

struct WideState {
  code::Code before, after;
  diff::NodeCache cache;
  diff::ASTDiff seeded;  // as the steps before the measured ones leave it
};

// The edit distance can leave tokens deleted on one side and inserted on
// the other; here every paired comma is.
void orphan_commas(const code::ASTMetadata& before, diff::ASTDiff& d) {
  std::vector<code::NodePair> commas;
  for (const auto& [key, mapping] : d.mappings)
    if (key.first != 0 && key.second != 0 && before.node_metadata.at(key.first).kind == ",")
      commas.push_back(key);
  for (auto [b, a] : commas) {
    d.remove_match_mapping(b, a);
    d.add_mapping(b, 0, {diff::MappingOrigin::Tag::Labelled, 1, diff::MappingKind::Delete});
    d.add_mapping(0, a, {diff::MappingOrigin::Tag::Labelled, 1, diff::MappingKind::Insert});
  }
}

const WideState& wide_state_for(int elements, Wide shape, std::string_view first) {
  static std::map<std::tuple<int, Wide, std::string>, std::unique_ptr<WideState>> states;
  auto& slot = states[{elements, shape, std::string(first)}];
  if (slot) return *slot;
  slot = std::make_unique<WideState>(
      WideState{code::Code::from_string(generate_wide(elements, shape, false), code::Language::Python),
                code::Code::from_string(generate_wide(elements, shape, true), code::Language::Python),
                {},
                {}});
  WideState& s = *slot;
  s.cache = diff::NodeCache::build(s.before, s.after);
  std::string_view previous;
  for (const diff::Step& step : diff::pipeline_steps()) {
    if (step.name == first) break;
    previous = step.name;
  }
  diff::on_pipeline_stack([&] {
    diff::run_finish_phase(diff::run_pending_phase(s.before, s.after, {}, nullptr),
                           [&](const diff::Step& step, const diff::StepContext& context) {
                             if (step.name == previous) s.seeded = context.diff;
                           });
    return 0;
  });
  if (shape == Wide::Orphaned) orphan_commas(*code::metadata::metadata_of(s.before), s.seeded);
  return s;
}

// The steps from `first` to `last` in pipeline order, on a wide list.
void BM_WideList(benchmark::State& state, Wide shape, std::string_view first, std::string_view last) {
  const WideState& s = wide_state_for(static_cast<int>(state.range(0)), shape, first);
  std::vector<const diff::Step*> steps;
  bool inside = false;
  for (const diff::Step& step : diff::pipeline_steps()) {
    inside = inside || step.name == first;
    if (inside) steps.push_back(&step);
    if (step.name == last) break;
  }
  const code::metadata::MetadataRef before_meta = code::metadata::metadata_of(s.before);
  const code::metadata::MetadataRef after_meta = code::metadata::metadata_of(s.after);
  const diff::DiffConfig config;
  std::vector<diff::DiffOp> ops;
  for (auto _ : state) {
    state.PauseTiming();
    diff::ASTDiff d = s.seeded;
    ops.clear();
    d.journal = &ops;
    state.ResumeTiming();
    diff::StepContext context{s.before, s.after, s.cache, *before_meta, *after_meta, config, d};
    for (const diff::Step* step : steps)
      if (step->enabled(config)) step->run(context);
    benchmark::DoNotOptimize(d.mappings.size());
  }
  state.SetComplexityN(state.range(0));
  state.counters["nodes"] = static_cast<double>(before_meta->node_count());
  // What the steps changed (some change the table directly and are not
  // counted): a row that changes nothing measures only the search.
  state.counters["changes"] = static_cast<double>(ops.size());
}

#define WIDE_LIST(label, shape, first, last)                                                         \
  BENCHMARK_CAPTURE(BM_WideList, label, shape, first, last)->Arg(20000)->Arg(40000)->Arg(80000)-> \
      Complexity()->Iterations(3)->Unit(benchmark::kMillisecond)
WIDE_LIST(orphaned_leaves, Wide::Orphaned, "orphaned leaves", "orphaned leaves");
WIDE_LIST(permuted_leaves, Wide::Renamed, "permuted leaves", "permuted leaves");
WIDE_LIST(permuted_leaves_swapped, Wide::Swapped, "permuted leaves", "permuted leaves");
WIDE_LIST(renamed_twins, Wide::Renamed, "renamed twins", "renamed twins");
WIDE_LIST(all_late_passes, Wide::Renamed, "orphaned leaves", "multi-maps");
WIDE_LIST(all_late_passes_swapped, Wide::Swapped, "orphaned leaves", "multi-maps");

#define LATE_PASS(label, name)                                                                          \
  BENCHMARK_CAPTURE(BM_LatePass, label, name)->Arg(12500)->Arg(25000)->Arg(50000)->Complexity()-> \
      Iterations(10)->Unit(benchmark::kMillisecond)
LATE_PASS(extracted_statements, "extracted statements");
LATE_PASS(permuted_leaves, "permuted leaves");
LATE_PASS(unrelated_imports, "unrelated imports");
LATE_PASS(terminators, "stray and sibling terminators");
LATE_PASS(renamed_twins, "renamed twins");
LATE_PASS(replaced_atoms, "replaced atoms");
LATE_PASS(surviving_values, "surviving values");
LATE_PASS(statement_shells, "statement shells");
LATE_PASS(multi_maps, "multi-maps");
LATE_PASS(replaced_blocks, "replaced blocks");

}  // namespace

BENCHMARK_MAIN();
