// A PDF date string parsed, and its debug form made.
#include <cstddef>
#include <cstdint>

#include "diff/content/pdf/date.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (const auto date = diff::content::pdf::parse_date(fuzz::bytes_of(data, size))) {
    (void)diff::content::pdf::debug_form(*date);
  }
  return 0;
}
