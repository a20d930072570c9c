// TAR archives, read whole into memory.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/error.h"
#include "diff/content/container/loaded.h"

namespace diff::content::archive {

// The regular files of the archive, in order, under `format` and the size
// `reported` as the container's bytes. Fails with "reading a tar entry"
// when the reader does, with "expands past {} bytes" when the files total
// more than the stream cap.
common::Result<std::unique_ptr<container::Loaded>> tar(std::string_view bytes, std::string format,
                                                       std::uint64_t reported);

}  // namespace diff::content::archive
