// Strict Base64 of the standard alphabet: padding required, no white space,
// and the unused bits of the last character must be zero.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rg::de {

// None when `text` is not Base64 by those rules.
std::optional<std::string> decode_base64(std::string_view text);

}  // namespace rg::de
