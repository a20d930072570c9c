// The ranges of a diff's embedded layers, moved from the decoded texts onto
// the string literals of the two files.
#pragma once

#include "code/code.h"
#include "diff/ast_diff.h"
#include "diff/text/range_walk.h"
#include "diff/text/render_options.h"

namespace diff::text {

struct LayerRangesOfSides {
  LayerRanges before;
  LayerRanges after;
};

// Each layer diffed (as code, class list or text) and its ranges placed at
// the file bytes they came from, under the layer's string node of each
// side; a later layer of the same node replaces an earlier one.
LayerRangesOfSides layer_ranges(const code::Code& before, const code::Code& after, const ASTDiff& diff,
                                const render_options::RenderOptions& options);

}  // namespace diff::text
