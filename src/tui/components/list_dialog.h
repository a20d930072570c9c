// The one list drawing every modal list shares: a rounded cyan box with the
// title in its top border, the rows inside, a dimmed hint row below.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/term/buffer.h"
#include "common/term/text.h"

namespace tui::components {

// Rows are made display-safe here, so callers pass names as they found them.
void render_list_dialog(term::Buffer& buffer, term::Rect area, const term::Line& title,
                        const std::vector<std::string>& items, std::size_t selected, std::string_view hint);

// The first item shown: the top screenful while it holds the selection,
// otherwise the window that ends at the selected row.
std::size_t list_window_start(std::size_t selected, std::size_t rows);

// Text from outside made fit for one row: the sanitiser, then the line
// breaks and tabs it keeps become spaces.
std::string one_line_safe(std::string_view text);

}  // namespace tui::components
