// gzip, xz and bzip2 streams decoded under a small budget and cap; the
// first byte picks the decoder, so every input reaches each of them.
#include <cstddef>
#include <cstdint>

#include "diff/content/budget.h"
#include "diff/content/format.h"
#include "diff/content/stream.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  using diff::content::Format;
  static constexpr Format::Kind kKinds[] = {Format::Gzip, Format::Xz, Format::Bzip2};
  const Format format = kKinds[data[0] % 3];
  const diff::content::Budget budget(fuzz::kBudget);
  const auto entered = budget.enter();
  (void)diff::content::decompress(format, fuzz::bytes_of(data + 1, size - 1), fuzz::kBudget / 2);
  return 0;
}
