// Field and method descriptors written as Java types.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace diff::content::class_file {

// The type starting at `pos` ("[I" is "int[]", "Ljava/lang/String;" is
// "java.lang.String"), moving `pos` past it; nothing when it is invalid.
std::optional<std::string> next_type(std::string_view descriptor, std::size_t& pos);

// The type of a field descriptor, or the descriptor itself when invalid.
std::string field_type(std::string_view descriptor);

// (parameter list "(int, long)", return type) of a method descriptor; the
// return type is empty when invalid, and an invalid parameter or a
// descriptor not starting with "(" gives (the descriptor, "").
std::pair<std::string, std::string> method_types(std::string_view descriptor);

}  // namespace diff::content::class_file
