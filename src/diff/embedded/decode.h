// Decoding of the string literals that may host code into the text they
// denote, with the byte map back to the file.
#pragma once

#include <optional>
#include <string_view>

#include <tree_sitter/api.h>

#include "code/language.h"
#include "diff/embedded/decoded.h"

namespace diff::embedded {

// None when the node is no host string of `host` or its literal is
// malformed (wrong delimiters, an escape cut off or invalid where the
// language rejects it). Never reads outside the node.
std::optional<Decoded> decode(code::Language host, TSNode node, std::string_view text);

}  // namespace diff::embedded
