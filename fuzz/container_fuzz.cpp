// One side's bytes as a container (ZIP, TAR and its compressed forms,
// bare streams, fonts): listed, then members opened, under a small budget.
// A few hundred bytes of font can list 16,000 glyphs, and a viewer opens
// one member at a time, so at most kOpened members spread over the list.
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
  constexpr std::size_t kOpened = 64;
  const auto members = (*container)->members();
  const std::size_t step = members.size() / kOpened + 1;
  for (std::size_t i = 0; i < members.size(); i += step) {
    if (!(*container)->open(i)) break;
  }
  return 0;
}
