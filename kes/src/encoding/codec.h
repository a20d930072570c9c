// Strict conversion between a file's bytes and UTF-8 text: a byte sequence
// or a character that the encoding cannot map is an error, never a guess.
#pragma once

#include <string>
#include <string_view>

#include "common/error.h"
#include "encoding/labels.h"

namespace encoding {

common::Result<std::string> decode(std::string_view bytes, const Encoding& encoding);
common::Result<std::string> encode(std::string_view text, const Encoding& encoding);

// The same without a copy where the bytes are the text already (UTF-8):
// the view is then of the input, otherwise of `storage`.
common::Result<std::string_view> decode_view(std::string_view bytes, const Encoding& encoding,
                                             std::string& storage);
common::Result<std::string_view> encode_view(std::string_view text, const Encoding& encoding,
                                             std::string& storage);

}  // namespace encoding
