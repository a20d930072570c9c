// Java class files as a text listing, so that two compilations can be
// compared line by line: the class header, each field, each method with its
// code size and what its bytecode refers to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace diff::content::class_file {

// "public final" and the like; `kind` is "class", "field" or anything else
// for a method.
std::string modifiers(std::uint16_t flags, std::string_view kind);

// Nothing unless the bytes are a whole, well-formed class file whose
// listing stays within 64 times its size plus 64 KiB (64 MiB at most).
std::optional<std::string> listing(std::string_view bytes);

}  // namespace diff::content::class_file
