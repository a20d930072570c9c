// Whether a node that kept its text visibly changed place: shifts caused by
// an edit beside it on its row, or by re-indenting its rows as a block,
// stay in place unless the options ask to see them.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include <tree_sitter/api.h>

#include "diff/ast_mapping.h"
#include "diff/text/range_match.h"
#include "diff/text/range_walk.h"

namespace diff::text {

// Identical or Move for node `n` of the walked side, mapped Identical to
// `p`, with the ranges S (n's) and P (p's), ends normalized. A Move adds n
// to the walk's moved nodes; Identical makes P the walk's partner range.
render_options::TextOperation decide_move(RangeWalk& walk, TSNode n, TSNode p,
                                          const text_range::TextRange& s,
                                          const text_range::TextRange& pr,
                                          const ASTMapping& mapping);

// The rows after the first read the same on both sides, the last up to the
// two end columns.
bool later_rows_read_the_same(const RangeWalk& walk, const text_range::TextRange& s,
                              const text_range::TextRange& p);

namespace node_uniquely_placed_on_its_row {

// Where `run` starts when it occurs exactly once in `row` (overlapping
// occurrences count).
std::optional<std::size_t> only_occurrence_of(std::span<const char32_t> row,
                                              std::span<const char32_t> run);

}  // namespace node_uniquely_placed_on_its_row

}  // namespace diff::text
