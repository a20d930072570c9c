// Flushing a full-screen frame to /dev/null: every cell changed, and one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "common/term/terminal.h"

namespace {

// Measures sending a 300 by 100 cell screen, 30,000 cells, to a null device. Two benchmarks go
// through the terminal, filling its buffer, flushing and swapping on each iteration, so their
// times include the drawing. The third prepares both frames beforehand and times only the encoding
// of their difference and the write.
constexpr term::Size kScreen{300, 100};

void fill(term::Buffer& b, int frame) {
  const char* glyphs[] = {"a", "b"};
  // Frames 0 and 1 differ in glyph, foreground and background: "a" with red 0 on index 17, then
  // "b" with red 40 on index 18. Alternating them therefore changes every cell.
  const term::Style style = term::Style{}
                                .with_fg(term::Color::rgb(static_cast<std::uint8_t>(frame * 40), 100, 200))
                                .with_bg(term::Color::indexed(static_cast<std::uint8_t>(frame + 17)));
  for (std::uint16_t y = 0; y < kScreen.height; ++y) b.set_string(0, y, std::string(kScreen.width, *glyphs[frame & 1]), style);
}

void BM_FlushEveryCellChanged(benchmark::State& state) {
  const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  term::FdWriter out(fd);
  term::Terminal t(out, kScreen);
  int frame = 0;
  for (auto _ : state) {
    fill(t.buffer(), frame++ & 1);
    if (!t.flush()) state.SkipWithError("flush failed");
    t.swap_buffers();
  }
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(t.take_flushed_bytes()) / static_cast<double>(state.iterations()));
  ::close(fd);
}
BENCHMARK(BM_FlushEveryCellChanged)->Unit(benchmark::kMicrosecond);

void BM_FlushOneCellChanged(benchmark::State& state) {
  const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  term::FdWriter out(fd);
  term::Terminal t(out, kScreen);
  fill(t.buffer(), 0);
  (void)t.flush();
  t.swap_buffers();
  // The first full frame is flushed before timing; its byte count is taken and dropped here to
  // keep it out of the per-frame average.
  t.take_flushed_bytes();
  int frame = 0;
  for (auto _ : state) {
    // Every frame is drawn whole, as the programs do; one cell differs.
    fill(t.buffer(), 0);
    // The glyph has to alternate: repeating it would make successive frames identical and leave no
    // changed cell.
    t.buffer().set_string(150, 50, (frame++ & 1) ? "x" : "y", term::fg(term::Color::indexed(1)));
    if (!t.flush()) state.SkipWithError("flush failed");
    t.swap_buffers();
  }
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(t.take_flushed_bytes()) / static_cast<double>(state.iterations()));
  ::close(fd);
}
BENCHMARK(BM_FlushOneCellChanged)->Unit(benchmark::kMicrosecond);

// The flush alone: the diff of two ready frames, written out.
void BM_DiffAndWrite(benchmark::State& state) {
  const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  term::FdWriter out(fd);
  term::Buffer before(term::Rect{0, 0, kScreen.width, kScreen.height});
  term::Buffer after = before;
  fill(before, 0);
  // Argument 0 compares two wholly different frames; 1 compares a copy with a single cell altered.
  if (state.range(0) == 0) {
    fill(after, 1);
  } else {
    after = before;
    after.set_string(150, 50, "x", term::fg(term::Color::indexed(1)));
  }
  std::string bytes;
  for (auto _ : state) {
    bytes.clear();
    term::encode_diff(before, after, bytes);
    if (!out.write(bytes)) state.SkipWithError("write failed");
  }
  // Not divided by the iterations, unlike the counters above, because the string is cleared on
  // each pass.
  state.counters["bytes_per_frame"] = benchmark::Counter(static_cast<double>(bytes.size()));
  ::close(fd);
}
BENCHMARK(BM_DiffAndWrite)->ArgName("one_cell")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
