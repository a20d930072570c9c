// Which string literals may hold code, which language they hold, and
// which hold CSS class lists, judged from the syntax around them.
#pragma once

#include <optional>
#include <string_view>

#include <tree_sitter/api.h>

#include "code/language.h"

namespace diff::embedded {

// Whether a node of this kind can hold code in a file of `host`.
bool is_host_string(code::Language host, TSNode node);

// The language of the code the string holds, judged from its context (or
// its own text for markup); none when nothing says.
std::optional<code::Language> detect(code::Language host, TSNode node, std::string_view text);

// A string of class names: a JSX class attribute or an argument of a
// class-name helper.
bool is_class_list(code::Language host, TSNode node, std::string_view text);

bool is_html_tag(std::string_view name);

}  // namespace diff::embedded
