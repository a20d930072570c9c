// Base64 in the standard alphabet, with padding.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace common {

// Appends the encoding of `bytes` to `out`.
void base64_encode(std::span<const std::uint8_t> bytes, std::string& out);

}  // namespace common
