// Decoding a page's content streams without letting a hostile file decide
// how much memory that takes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <mupdf/pdf.h>

#include "code/hash.h"

namespace diff::content::pdf {

// Inflates zlib data, or raw DEFLATE data, reading at most limit + 1
// bytes of output; nothing on an error or past the limit. `error` tells
// the two apart.
std::optional<std::string> inflate_limited(std::string_view raw, std::uint64_t limit, bool& error);

// The worst-case growth of a filter chain, or nothing when a filter is not
// one that content may use or the product overflows.
std::optional<std::uint64_t> expansion_bound(const std::vector<std::string>& filters);

// The decoded bytes of stream `stream`, or nothing when they cannot be had
// within `limit` bytes.
std::optional<std::string> decode_counted(fz_context* ctx, pdf_obj* stream, std::uint64_t limit);

// Feeds the decoded bytes of `stream` to `hasher` as decode_counted would
// give them, without holding a plain Flate stream whole: how many there
// were, or nothing (and the hasher as it was) when they cannot be had
// within `limit` bytes.
std::optional<std::uint64_t> hash_decoded(fz_context* ctx, pdf_obj* stream, std::uint64_t limit,
                                          code::hash::MetroHash64& hasher);

// The stream's undecoded bytes; empty when they cannot be read.
std::string raw_bytes(fz_context* ctx, pdf_obj* stream);

}  // namespace diff::content::pdf
