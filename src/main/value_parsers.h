// Parsers of option values, with the error texts users see.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace veltrane {

// A decimal unsigned machine word: an optional "+", then digits. Errors:
// "cannot parse integer from empty string", "invalid digit found in string",
// "number too large to fit in target type".
std::expected<std::size_t, std::string> parse_unsigned(std::string_view text);

// A decimal floating-point number: sign, digits, decimal point, exponent,
// or the words inf, infinity and nan in any case. Errors: "cannot parse
// float from empty string", "invalid float literal".
std::expected<double, std::string> parse_float(std::string_view text);

// The value parser of the two rates: a finite number above zero. The error
// is the whole value-validation message, naming `option` ("..." without
// one) and repeating `raw` as typed.
std::expected<double, std::string> parse_positive_rate(std::optional<std::string_view> option,
                                                       std::string_view raw);

// The value-validation message: "invalid value '{raw}' for '{option}': {reason}".
std::string invalid_value(std::optional<std::string_view> option, std::string_view raw,
                          std::string_view reason);

}  // namespace veltrane
