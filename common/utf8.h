// UTF-8 helpers for text that arrives from outside (child processes,
// terminals): validation, lossy decoding and Unicode white-space trimming.
#pragma once

#include <string>
#include <string_view>

namespace common {

bool is_valid_utf8(std::string_view bytes);

// The Unicode White_Space property.
bool is_white_space(char32_t c);

// General category Lu (an upper-case letter).
bool is_upper_case_letter(char32_t c);

// Each maximal ill-formed subsequence becomes one U+FFFD, the usual
// substitution practice, so equal inputs always decode to equal text.
std::string lossy_utf8(std::string_view bytes);

// Strips characters with the Unicode White_Space property from both ends
// (or one). The input must be valid UTF-8.
std::string_view trim_white_space(std::string_view text);
std::string_view trim_white_space_end(std::string_view text);

}  // namespace common
