/*
 * Formats the message for a failed range check, keeping the caller's source location for the
 * panic.
 */
#include "common/slice.h"

#include <fmt/format.h>

namespace common {

void panic_bad_slice(std::size_t begin, std::size_t end, std::size_t size,
                     std::source_location where) {
  panic(fmt::format("byte range {}..{} out of bounds of {} bytes", begin, end, size), where);
}

}  // namespace common
