// What the default engine's syntax does not have, and the smart-case rules
// of both engines, read from the pattern text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace model::replacement {

// Why the default engine refuses `pattern`, or none. Without `multiline` a
// literal line feed is refused too: a match never spans lines then.
std::optional<std::string> default_engine_refusal(std::string_view pattern, bool multiline);

// The pattern with its bracketed POSIX classes ([[:upper:]]) spelt out as
// the ASCII ranges they stand for in the default engine, Unicode or not.
std::string ascii_posix_classes(std::string_view pattern);

// Smart case of the default engine: insensitive when the pattern holds a
// literal character and no literal upper-case letter.
bool default_smart_case_insensitive(std::string_view pattern);

// Smart case of PCRE2: insensitive unless an upper-case letter that does
// not directly follow a backslash appears anywhere.
bool pcre2_smart_case_insensitive(std::string_view pattern);

}  // namespace model::replacement
