// What a method's bytecode refers to in the constant pool, one line each.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diff/content/class_file/pool.h"

namespace diff::content::class_file {

inline constexpr std::string_view kUnreadable = "(bytecode this listing cannot read)";

// How constant `index` reads in a listing: numbers, class names, quoted
// strings, Class.member(params) and the like; "#{index}" otherwise.
std::string describe(const Pool& pool, std::uint32_t index);

// "loads 42", "calls java.io.PrintStream.println(java.lang.String)", ...
// in the order of first use, each once; kUnreadable ends them where the
// bytecode stops making sense. Nothing when the lines' length passes
// `budget`.
std::optional<std::vector<std::string>> references(std::string_view code, const Pool& pool,
                                                   std::uint64_t budget);

}  // namespace diff::content::class_file
