// Format sniffing and the pair kind of any leading bytes.
#include <cstddef>
#include <cstdint>

#include "diff/content/content_diff.h"
#include "diff/content/format.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto bytes = fuzz::bytes_of(data, size);
  (void)diff::content::sniff(bytes);
  const auto [before, after] = fuzz::split_pair(bytes);
  (void)diff::content::pair_kind(before, after);
  return 0;
}
