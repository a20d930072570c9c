// Laying a style over a byte range of an already styled line.
#pragma once

#include <cstddef>
#include <vector>

#include "common/term/style.h"
#include "common/term/text.h"

namespace tui::widgets::code_viewer {

// `spans` with bytes [start, end) patched by `style`; cuts fall back to the
// start of the character they land in, so no character is ever split.
term::Line paint_columns(const std::vector<term::Span>& spans, std::size_t start, std::size_t end,
                         const term::Style& style);

}  // namespace tui::widgets::code_viewer
