// Big-endian UTF-16 as font names and PDF text strings store it.
#pragma once

#include <string>
#include <string_view>

namespace diff::content {

// UTF-8 of the code units in `bytes`; an unpaired surrogate becomes U+FFFD
// and an odd final byte is ignored.
std::string utf16be_to_utf8(std::string_view bytes);

// Appends `c` as UTF-8 (a surrogate or a value past U+10FFFF as U+FFFD).
void append_utf8(std::string& out, char32_t c);

}  // namespace diff::content
