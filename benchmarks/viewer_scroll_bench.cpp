// Scrolling a 50,000-line diff in the viewer: one key, then the frame it
// asks for, drawn whole and flushed to /dev/null. Each iteration is the
// time from the key to the flushed frame; its inverse is the frame rate.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "diff/text/plain_text_diff.h"
#include "tui/app/app.h"

namespace {

constexpr std::size_t kLines = 50'000;

// Two sides of C-like code where every fifth line differs.
std::pair<std::string, std::string> sides() {
  std::string before, after;
  for (std::size_t i = 0; i < kLines; ++i) {
    const std::string line = fmt::format("    value_{} = compute(value_{}, {}); // step {}\n", i, i / 2, i * 7, i);
    before += line;
    after += i % 5 == 0 ? fmt::format("    value_{} = compute_fast(value_{}, {});\n", i, i / 3, i) : line;
  }
  return {before, after};
}

tui::actions::DiffSessionData session() {
  auto [before, after] = sides();
  auto ranges = diff::text::plain_text_diff::plain_text_line_diff(before, after);
  tui::actions::DiffSessionData data;
  data.before_path = "before.c";
  data.after_path = "after.c";
  data.before_contents = std::move(before);
  data.after_contents = std::move(after);
  data.before_ranges = std::move(ranges.before);
  data.after_ranges = std::move(ranges.after);
  return data;
}

void scroll_on(benchmark::State& state, term::KeyEvent key, int fd) {
  term::FdWriter out(fd);
  term::Terminal terminal(out, {static_cast<std::uint16_t>(state.range(0)), static_cast<std::uint16_t>(state.range(1))});
  tui::app::App app;
  app.diff_viewer.install(session());
  if (!app.render(terminal)) state.SkipWithError("render failed");
  bool down = true;
  double slowest = 0;
  for (auto _ : state) {
    // Bounce between the ends so every frame shows new lines.
    const auto& panel = app.diff_viewer.active_panel();
    if (panel.cursor().line + 1 >= panel.line_count()) down = false;
    if (panel.cursor().line == 0) down = true;
    term::KeyEvent k = key;
    if (!down) k.code = k.code == term::KeyCode::PageDown ? term::KeyCode::PageUp : term::KeyCode::Up;
    if (k.code == term::KeyCode::PageDown || k.code == term::KeyCode::PageUp) {
      // Paging leaves the cursor; walk it along so the bounce happens.
      app.diff_viewer.active_panel().set_cursor_position(
          down ? panel.cursor().line + panel.height : (panel.cursor().line > panel.height ? panel.cursor().line - panel.height : 0), 0);
    }
    const auto began = std::chrono::steady_clock::now();
    if (!app.handle_event(k) || !app.handle_event(tui::events::Render{}) || !app.handle_actions(terminal)) {
      state.SkipWithError("frame failed");
    }
    slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
  }
  state.counters["slowest_ms"] = slowest;
  state.counters["bytes_per_frame"] = benchmark::Counter(static_cast<double>(terminal.take_flushed_bytes()) /
                                                         static_cast<double>(state.iterations()));
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate);
}

void scroll(benchmark::State& state, term::KeyEvent key) {
  const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  scroll_on(state, key, fd);
  ::close(fd);
}

void BM_KeyToFlushedFrameLineDown(benchmark::State& state) { scroll(state, term::KeyEvent::key(term::KeyCode::Down)); }
void BM_KeyToFlushedFramePageDown(benchmark::State& state) {
  scroll(state, term::KeyEvent::key(term::KeyCode::PageDown));
}

BENCHMARK(BM_KeyToFlushedFrameLineDown)->Args({200, 60})->Args({400, 100})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyToFlushedFramePageDown)->Args({200, 60})->Args({400, 100})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
