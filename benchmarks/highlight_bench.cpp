// Syntax colouring speed: a 50,000-line C++ file and a 10,000-line
// TypeScript file, coloured whole under the default theme, and the C++
// file inside one namespace.
#include <benchmark/benchmark.h>

#include <string>

#include "tui/widgets/code_viewer/highlight.h"

namespace {

using tui::widgets::code_viewer::highlighted_lines;

// Times whole-text syntax colouring of generated source. A sample block is repeated up to a
// requested line count, optionally put inside one outer namespace, and coloured in full on every
// timed iteration. The text and one small warm-up call come before the timed loop, so neither is
// measured. Spans are counted in each pass to give a spans-per-line figure beside the speed.
constexpr const char* kCpp = R"(// A block of ordinary C++ to repeat.
#include <vector>
namespace demo {
template <typename T>
class Box final : public Base<T> {
 public:
  explicit Box(T value) : value_(std::move(value)) {}
  [[nodiscard]] const T& get() const noexcept { return value_; }
 private:
  T value_;  // held
};
/* The squares below n. */
std::vector<int> squares(int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(i * i + 0x10);
  if (out.empty()) throw std::runtime_error("none \"here\"");
  return out;
}
#define TWICE(x) ((x) * 2)
static const char* kName = "name";
}  // namespace demo
int main(int argc, char** argv) {
  auto v = demo::squares(argc);
  return v.size() > 3 ? TWICE(v[1]) : 0;
}
)";

// As a raw string, this block ends at the first closing parenthesis followed directly by a double
// quote, so the sample must not contain that pair. Its text ends with a newline, which keeps the
// last line of one copy apart from the first line of the next.
constexpr const char* kTs = R"(import { readFile } from "node:fs/promises";
export interface Shape<T = number> {
  readonly kind: "circle" | "square";
  size?: T;
}
enum Color { Red = 1, Green, Blue }
export class Circle implements Shape {
  readonly kind = "circle" as const;
  constructor(private radius: number) {}
  area(): number {
    return Math.PI * this.radius ** 2; // area
  }
}
const greet = async (name: string): Promise<void> => {
  const text = `Hello, ${name.toUpperCase()}!`;
  console.log(text, /a+b/gi.test(text));
};
type Pair<K, V> = [K, V];
function sum(values: number[]): number {
  let total = 0;
  for (const v of values) total += v;
  return total;
}
/** Documented. */
export default greet;
)";

std::string repeated(const char* block, std::size_t lines) {
  std::string out;
  std::size_t have = 0;
  const std::string b = block;
  const std::size_t per = static_cast<std::size_t>(std::count(b.begin(), b.end(), '\n'));
  // Adds whole blocks only, so the result may hold fewer lines than asked but never more. With a
  // 25-line block, 50,000 gives 2,000 copies exactly, while 49,998 stops at 1,999. The block must
  // contain a newline: with per at 0 the loop would not end.
  while (have + per <= lines) {
    out += b;
    have += per;
  }
  return out;
}

void colour(benchmark::State& state, code::Language language, const char* block, bool wrapped = false) {
  const std::size_t lines = static_cast<std::size_t>(state.range(0));
  // The wrapper takes two of the requested lines. The subtraction is unsigned, so a wrapped run
  // needs an argument of at least 2.
  const std::string text = wrapped ? "namespace outer {\n" + repeated(block, lines - 2) + "}\n" : repeated(block, lines);
  (void)highlighted_lines("int x;", language, {});  // build the sets and the grammar first
  std::size_t spans = 0;
  for (auto _ : state) {
    const auto lines_out = highlighted_lines(text, language, {});
    // Reset on each pass, so the value read after the loop is one pass's total, not a sum over
    // iterations.
    spans = 0;
    for (const auto& l : lines_out) spans += l.spans.size();
    benchmark::DoNotOptimize(spans);
  }
  // A plain result (one span a line) would mean the colouring failed.
  state.counters["spans_per_line"] = static_cast<double>(spans) / static_cast<double>(lines);
  // The library multiplies this by the iteration count and divides by the elapsed time, so it
  // takes the lines of one pass.
  state.counters["lines_per_second"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_HighlightCpp(benchmark::State& state) { colour(state, code::Language::CPP, kCpp); }
void BM_HighlightTypeScript(benchmark::State& state) { colour(state, code::Language::TypeScript, kTs); }
// Parts guess that a line starts outside every block; here none does.
void BM_HighlightCppInOneNamespace(benchmark::State& state) { colour(state, code::Language::CPP, kCpp, true); }

BENCHMARK(BM_HighlightCpp)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HighlightTypeScript)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HighlightCppInOneNamespace)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
