// Compressed streams (gzip, xz, bzip2) decoded whole under the budget.
#pragma once

#include <string>
#include <string_view>

#include "common/error.h"
#include "diff/content/budget.h"
#include "diff/content/format.h"

namespace diff::content {

// All concatenated gzip members or bzip2 streams, or an xz file, decoded in
// chunks charged to the current budget; a decoder error is put under
// "decompressing", and a stream past `cap` fails with "expands past {}
// bytes".
common::Result<std::string> decompress(Format format, std::string_view bytes,
                                       std::uint64_t cap = kStreamCap);

}  // namespace diff::content
