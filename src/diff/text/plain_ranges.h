// The two painted range lists of a syntax-tree diff of two files.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "code/code.h"
#include "diff/ast_diff.h"
#include "diff/node_cache.h"
#include "diff/text/render_options.h"
#include "diff/text/reordered_siblings.h"
#include "diff/text/text_diff.h"

namespace diff::text {

// The embedded layers' ranges, one range walk per side that paints them in
// place of their strings, then the moves of the two sides reconciled. The
// caller merges each side with the other's insertions (merge_ranges) and
// applies the options that act on whole ranges before painting.
TextDiff plain_ranges(const code::Code& before, const code::Code& after, const ASTDiff& diff,
                      const NodeCache& cache, const render_options::RenderOptions& options);
// The same with the reordered nodes already found.
TextDiff plain_ranges(const code::Code& before, const code::Code& after, const ASTDiff& diff,
                      const NodeCache& cache, const render_options::RenderOptions& options,
                      const ReorderedNodes& reordered);

// 0, then the offset just after each line feed.
std::vector<std::size_t> line_starts(std::string_view text);

}  // namespace diff::text
