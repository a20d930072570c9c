// Qt QM catalogs.
#pragma once

#include <string_view>
#include <vector>

#include "common/error.h"
#include "diff/content/catalog/catalog.h"

namespace diff::content::catalog {

// The messages of the last messages block, keyed by context, source text
// (or its hash when there is none) and comment; translation forms one to a
// line. A file too short for any block has none.
common::Result<std::vector<Message>> qm_messages(std::string_view bytes);

}  // namespace diff::content::catalog
