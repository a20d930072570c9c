// Unicode character classes of the matchers and text ranges, through ICU:
// letters, numbers and the runs of them that make up words.
#pragma once

#include <string_view>
#include <vector>

namespace diff::unicode {

// The Unicode Alphabetic property.
bool is_alphabetic(char32_t c);

// A number of any kind: decimal digits, letter and other numerals.
bool is_numeric(char32_t c);

// Alphabetic or numeric, in any script.
bool is_alphanumeric(char32_t c);

// The maximal runs of alphanumeric characters, in order; everything else,
// ill-formed bytes included, separates them.
std::vector<std::string_view> alphanumeric_runs(std::string_view text);

}  // namespace diff::unicode
