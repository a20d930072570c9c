// The line diff on two 100,000-line files with 1% of the lines changed, run
// beside GNU diff --minimal and git diff --no-index on the same files, and
// the aligner's memory on texts with little or nothing in common.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "diff/apted/common/myers.h"
#include "diff/text/plain_text_diff.h"
#include "heap_peak.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string code_line(std::mt19937_64& rng) {
  switch (rng() % 10) {
    case 0: return "";
    case 1: return "    }";
    default:
      return "    value_" + std::to_string(rng() % 100000) + " = compute(" + std::to_string(rng() % 1000) +
             ", item_" + std::to_string(rng() % 5000) + ");";
  }
}

// Where the files the programs read live; removed at exit.
const test_support::TempDir& bench_dir() {
  static const test_support::TempDir dir;
  return dir;
}

struct Pair {
  std::string before, after;
  fs::path before_path, after_path;
};

// 100,000 lines; 1,000 of them changed, deleted or preceded by a new line.
const Pair& large_pair() {
  static const Pair pair = [] {
    std::mt19937_64 rng(42);
    std::vector<std::string> lines(100000);
    for (auto& l : lines) l = code_line(rng);
    Pair p;
    for (const auto& l : lines) p.before += l + "\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (rng() % 100 == 0) {
        switch (rng() % 3) {
          case 0: p.after += lines[i] + " // changed\n"; break;
          case 1: break;
          case 2: p.after += code_line(rng) + "\n" + lines[i] + "\n"; break;
        }
      } else {
        p.after += lines[i] + "\n";
      }
    }
    p.before_path = bench_dir().write("before.txt", p.before);
    p.after_path = bench_dir().write("after.txt", p.after);
    return p;
  }();
  return pair;
}

void BM_LineDiff(benchmark::State& state) {
  const Pair& p = large_pair();
  std::size_t entries = 0;
  for (auto _ : state) {
    const heap_peak::PeakScope scope;
    auto d = diff::text::plain_text_diff::plain_text_line_diff(p.before, p.after);
    entries = d.before.size() + d.after.size();
    benchmark::DoNotOptimize(d);
    state.counters["peak_heap_MB"] = static_cast<double>(scope.peak()) / 1e6;
  }
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_LineDiff)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs a program under /usr/bin/time with its output thrown away; its peak
// resident set in MB (time's own fork keeps this process's size out of it).
double run_quietly(const std::vector<std::string>& command) {
  const fs::path report = bench_dir().path() / "rss";
  std::vector<std::string> argv{"/usr/bin/time", "-f", "%M", "-o", report.string()};
  argv.insert(argv.end(), command.begin(), command.end());
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // The figure is time's last line; a failing status adds a line before it.
  double kilobytes = -1;
  std::ifstream in(report);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) kilobytes = std::stod(line);
  }
  fs::remove(report);
  return kilobytes / 1e3;
}

void BM_GnuDiffMinimal(benchmark::State& state) {
  const Pair& p = large_pair();
  for (auto _ : state) {
    state.counters["peak_rss_MB"] = run_quietly({"diff", "--minimal", p.before_path.string(), p.after_path.string()});
  }
}
BENCHMARK(BM_GnuDiffMinimal)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GitDiffNoIndex(benchmark::State& state) {
  const Pair& p = large_pair();
  for (auto _ : state) {
    state.counters["peak_rss_MB"] =
        run_quietly({"git", "diff", "--no-index", "--no-color", "--no-ext-diff", p.before_path.string(), p.after_path.string()});
  }
}
BENCHMARK(BM_GitDiffNoIndex)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two sequences of `size` keys sharing `common` keys in the middle: with
// none the answer is known at once; with few the script is nearly 2 * size
// long and replayed.
void BM_AlignerFarApart(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const auto common = static_cast<std::size_t>(state.range(1));
  std::vector<std::uint64_t> a, b;
  for (std::uint64_t i = 0; i < size - common; ++i) {
    a.push_back(1'000'000 + i);
    b.push_back(2'000'000 + i);
  }
  for (std::uint64_t i = 0; i < common; ++i) {
    a.insert(a.begin() + static_cast<std::ptrdiff_t>(a.size() / 2), i);
    b.insert(b.begin() + static_cast<std::ptrdiff_t>(b.size() / 2), i);
  }
  for (auto _ : state) {
    const heap_peak::PeakScope scope;
    auto ms = diff::apted::common::myers::myers_lcs(a, b, 10000);
    benchmark::DoNotOptimize(ms);
    state.counters["peak_heap_MB"] = static_cast<double>(scope.peak()) / 1e6;
  }
}
BENCHMARK(BM_AlignerFarApart)
    ->Args({3000, 0})
    ->Args({3000, 1})
    ->Args({3000, 100})
    ->Args({5000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
