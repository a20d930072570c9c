// Picture pairs: decoding both sides alone against the whole comparison,
// for two screenshots differing in one box and two 4096 x 4096 pictures.
// `picture_bench --peak decode|diff A B` runs one of them once on files and
// prints the peak resident size in KiB, for benchmarks/pictures.sh.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "diff/content/content_diff.h"
#include "diff/picture/decode.h"
#include "testing/picture_fixtures.h"

namespace {

namespace pictures = test_support::pictures;

// A busy gradient, like a screenshot, with a box drawn on the after side.
std::pair<std::string, std::string> pair_of(std::uint32_t w, std::uint32_t h) {
  pictures::Rgba before = pictures::solid(w, h, {0, 0, 0, 255});
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      pictures::set(before, x, y, {static_cast<std::uint8_t>(x * 7 + y * 3), static_cast<std::uint8_t>(x / 8), 200, 255});
  pictures::Rgba after = before;
  for (std::uint32_t y = 500; y < 540; ++y)
    for (std::uint32_t x = 700; x < 800; ++x) pictures::set(after, x, y, {255, 0, 0, 255});
  return {pictures::png(before), pictures::png(after)};
}

const std::pair<std::string, std::string>& fixture(int which) {
  static const auto screenshots = pair_of(1920, 1080);
  static const auto large = pair_of(4096, 4096);
  return which == 0 ? screenshots : large;
}

void DecodePair(benchmark::State& state) {
  const auto& [a, b] = fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(diff::picture::decode_pair(a, b));
}
void DiffPair(benchmark::State& state) {
  const auto& [a, b] = fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(diff::content::diff(a, b));
}
BENCHMARK(DecodePair)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DiffPair)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

std::string read(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--peak") == 0) {
    const std::string a = read(argv[3]), b = read(argv[4]);
    const bool ok = std::strcmp(argv[2], "decode") == 0 ? diff::picture::decode_pair(a, b).has_value()
                                                        : diff::content::diff(a, b).has_value();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld\n", usage.ru_maxrss);
    return ok ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
