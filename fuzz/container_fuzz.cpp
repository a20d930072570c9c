// One side's bytes as a container (ZIP, TAR and its compressed forms,
// bare streams): listed, then every member opened, under a small budget.
#include <cstddef>
#include <cstdint>

#include "diff/content/budget.h"
#include "diff/content/decode.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const diff::content::Budget budget(fuzz::kBudget);
  const auto entered = budget.enter();
  auto container = diff::content::decode_container(fuzz::bytes_of(data, size));
  if (!container || !*container) return 0;
  const auto members = (*container)->members();
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (!(*container)->open(i)) break;
  }
  return 0;
}
