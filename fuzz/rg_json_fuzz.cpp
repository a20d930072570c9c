// One line of rg's JSON output read as a message.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "rg/de/parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)rg::de::parse_message(fuzz::bytes_of(data, size));
  return 0;
}
