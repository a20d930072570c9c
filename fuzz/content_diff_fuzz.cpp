// The content diff of a pair (archives against archives, nested ones
// included), under a small budget.
#include <cstddef>
#include <cstdint>

#include "diff/content/budget.h"
#include "diff/content/content_diff.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [before, after] = fuzz::split_pair(fuzz::bytes_of(data, size));
  const diff::content::Budget budget(fuzz::kBudget);
  const auto entered = budget.enter();
  (void)diff::content::diff(before, after);
  return 0;
}
