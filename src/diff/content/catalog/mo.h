// GNU gettext MO catalogs, either byte order.
#pragma once

#include <string_view>
#include <vector>

#include "common/error.h"
#include "diff/content/catalog/catalog.h"

namespace diff::content::catalog {

// The messages in file order: "(header)" for the header entry, else the key
// of context and singular id; plural forms one to a line.
common::Result<std::vector<Message>> mo_messages(std::string_view bytes);

}  // namespace diff::content::catalog
