// Terminal input decoded as it arrives, then rejoined: the input is cut
// into reads at the bytes' own values, so sequences and characters span
// reads, and a read may come after the rejoin's window has run out.
#include <cstddef>
#include <cstdint>

#include "common/term/decoder.h"
#include "fuzz/fuzz_input.h"
#include "tui/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace input = tui::input;
  if (size < 2) return 0;
  const auto bytes = fuzz::bytes_of(data + 2, size - 2);
  const std::size_t step = 1 + data[0] % 16;
  // Bit k of the second byte: whether the window runs out before read k.
  const std::uint8_t late = data[1];
  term::InputDecoder decoder;
  input::Rejoin rejoin;
  input::Clock::time_point now{};
  std::size_t read = 0;
  for (std::size_t at = 0; at < bytes.size(); at += step, ++read) {
    now += (late >> (read % 8) & 1) ? input::kWindow * 2 : std::chrono::milliseconds(1);
    if (const auto due = rejoin.deadline(); due && *due <= now) {
      (void)rejoin.release();
      if (rejoin.deadline()) __builtin_trap();
    }
    for (const term::Event& event : decoder.feed(bytes.substr(at, step))) (void)rejoin.feed_fresh(event, now);
  }
  (void)rejoin.release();
  if (rejoin.deadline()) __builtin_trap();
  term::InputDecoder whole;
  (void)whole.feed(bytes);
  return 0;
}
