// Terminal input decoded as it arrives: the input is cut into reads at
// the bytes' own values, so sequences and characters span reads.
#include <cstddef>
#include <cstdint>

#include "common/term/decoder.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto bytes = fuzz::bytes_of(data + 1, size - 1);
  const std::size_t step = 1 + data[0] % 16;
  term::InputDecoder decoder;
  for (std::size_t at = 0; at < bytes.size(); at += step) (void)decoder.feed(bytes.substr(at, step));
  term::InputDecoder whole;
  (void)whole.feed(bytes);
  return 0;
}
