// A string of CSS class names compared as a list of words: reordering
// "btn primary large" shows one moved word, not a rewritten string.
#pragma once

#include <string_view>

#include "diff/text/render_options.h"
#include "diff/text/text_diff.h"

namespace diff::text::plain_text_diff {

// Both lists in row 0 with byte offsets as columns.
TextDiff class_list_diff(std::string_view before, std::string_view after,
                         const render_options::RenderOptions& options);

}  // namespace diff::text::plain_text_diff
