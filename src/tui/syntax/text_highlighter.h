// Colours all the lines of one text, in parts on worker threads when the
// text is long, with the result of colouring them one after another.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "tui/syntax/grammar.h"
#include "tui/syntax/theme.h"
#include "tui/syntax/tokenizer.h"

namespace tui::syntax {

struct Split {
  std::size_t lines_per_part = 1000;  // at least; shorter texts stay on the caller
  std::size_t most_parts = 0;         // 0: one per core, at most 8
};

// The pieces of every line into `out`, one entry per line; false when a
// line's pattern failed (it backtracked past its limit), as
// LineHighlighter::highlight fails.
bool highlight_text(const Grammar& grammar, const std::shared_ptr<const Theme>& theme,
                    std::span<const std::string_view> lines, std::vector<std::vector<Piece>>& out,
                    Split split = {});

}  // namespace tui::syntax
