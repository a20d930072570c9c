// git's zero-context patch output parsed, and its line questions asked of
// every line a small text would have; records built from any text.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "fuzz/fuzz_input.h"
#include "tui/osc1717.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace osc = tui::osc1717;
  const auto bytes = fuzz::bytes_of(data, size);
  (void)osc::Hunk::parse(bytes);
  (void)osc::record('c', 1, std::nullopt, bytes);
  const std::optional<osc::Patch> patch = osc::Patch::parse(bytes);
  if (!patch) return 0;
  constexpr std::uint64_t kLines = 64;
  if (!patch->fits(kLines, kLines)) return 0;
  for (std::uint64_t n = 1; n <= kLines; ++n) {
    (void)patch->adds(n);
    if (patch->removes(n)) {
      (void)patch->removed_at(n, kLines);
    } else {
      (void)patch->after_line_of(n);
    }
  }
  return 0;
}
