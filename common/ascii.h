// ASCII-only case folding for names that are ASCII by format (file
// extensions, node kinds, yes/no answers), where locale rules must not apply.
#pragma once

#include <string>
#include <string_view>

namespace common {

// A-Z become a-z; every other byte, UTF-8 included, is kept.
std::string ascii_lower(std::string_view text);

// Equal once A-Z are folded to a-z.
bool ascii_iequals(std::string_view a, std::string_view b);

}  // namespace common
