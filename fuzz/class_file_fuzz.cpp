// A Java class file listed as its text.
#include <cstddef>
#include <cstdint>

#include "diff/content/class_file/listing.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)diff::content::class_file::listing(fuzz::bytes_of(data, size));
  return 0;
}
