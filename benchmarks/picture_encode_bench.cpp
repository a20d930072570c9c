// Preparing a 1000 x 1000 picture for the terminal in each protocol: the
// encoding alone at full size, and a first draw into a 100 x 40 cell area of
// 10 x 20 pixel cells (resampling to the 800 x 800 fit, then encoding).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/term/graphics_encode.h"
#include "common/term/graphics_picture.h"

namespace {

using term::graphics::Protocol;

// Measures turning one generated square RGBA picture into terminal output, per protocol. One
// benchmark calls the encoder directly on the full-size pixels; the other draws a newly built
// picture into an empty buffer. Both share the same lazily built pixels and report the output size
// as a counter beside the time.
constexpr std::uint32_t kSide = 1000;

// Smooth gradients under fine noise, about as hard as a photograph.
const std::vector<std::uint8_t>& photo() {
  static const std::vector<std::uint8_t> pixels = [] {
    std::vector<std::uint8_t> p;
    p.reserve(std::size_t{kSide} * kSide * 4);
    std::uint32_t seed = 12345;
    for (std::uint32_t y = 0; y < kSide; ++y)
      for (std::uint32_t x = 0; x < kSide; ++x) {
        // Unsigned arithmetic wraps at 32 bits, and the seed is fixed, so every run encodes the
        // same pixels.
        seed = seed * 1664525 + 1013904223;
        // The top four bits give 0 to 15, so the noise runs from -8 to 7. One value shifts all
        // three colour channels of a pixel.
        const int noise = static_cast<int>(seed >> 28) - 8;
        // Without the clamp the cast would wrap: a level of 2 with noise -8 is -6, which would
        // become 250 instead of 0.
        const auto ch = [&](int v) { return static_cast<std::uint8_t>(std::clamp(v + noise, 0, 255)); };
        p.insert(p.end(), {ch(static_cast<int>(x * 255 / kSide)), ch(static_cast<int>(y * 255 / kSide)),
                           ch(static_cast<int>((x + y) * 255 / (2 * kSide))), 255});
      }
    return p;
  }();
  return pixels;
}

term::graphics::Picker picker(Protocol protocol) {
  term::graphics::Picker p;
  p.protocol = protocol;
  p.cell = {10, 20};
  return p;
}

void BM_Encode(benchmark::State& state, Protocol protocol) {
  const term::graphics::RgbaView view{kSide, kSide, photo()};
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto encoded = term::graphics::encode(view, picker(protocol), 1);
    if (!encoded) state.SkipWithError("encoding failed");
    // SkipWithError does not leave the loop body, so an empty result still reaches this line and
    // must not be dereferenced.
    bytes = encoded ? encoded->bytes.size() : 0;
    benchmark::DoNotOptimize(encoded);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(BM_Encode, sixel, Protocol::Sixel)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, kitty, Protocol::Kitty)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, iterm2, Protocol::Iterm2)->Unit(benchmark::kMillisecond);

void BM_FirstDraw(benchmark::State& state, Protocol protocol) {
  const term::Rect area{0, 0, 100, 40};
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Built anew with the timer paused, so each timed draw is this picture's first and nothing
    // prepared by an earlier draw carries over.
    term::graphics::Picture picture(kSide, kSide, photo(), picker(protocol));
    term::Buffer buffer(area);
    state.ResumeTiming();
    picture.draw(buffer, area);
    // Reads 0 when the draw leaves no placement in the buffer.
    bytes = buffer.placements().empty() ? 0 : buffer.placements()[0].bytes->size();
    benchmark::DoNotOptimize(buffer);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(BM_FirstDraw, halfblocks, Protocol::HalfBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstDraw, sixel, Protocol::Sixel)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstDraw, kitty, Protocol::Kitty)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstDraw, iterm2, Protocol::Iterm2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
