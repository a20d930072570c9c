// Cursor formats that sniffing has to tell apart from plain archives.
#pragma once

#include <string_view>

namespace diff::content::cursor {

// A ZIP holding "meta.hl" or "meta.toml" at its root; an unreadable ZIP is
// no cursor theme.
bool is_hyprcursor(std::string_view bytes);

}  // namespace diff::content::cursor
