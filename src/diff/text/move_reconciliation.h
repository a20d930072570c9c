// Making the two sides' moves tell one story, and placing each side's
// insertions into the other side's list as markers.
#pragma once

#include <vector>

#include "diff/text/range_match.h"

namespace diff::text {

// Moves without a moved counterpart on the other side: the side whose such
// moves cover more rows shows them in place, and the other side mirrors the
// rest. Changes operations only.
void reconcile_moves(std::vector<render_options::RangeMatch>& before,
                     std::vector<render_options::RangeMatch>& after, bool paint_resized_moves);

// Runs after reconcile_moves: every move keeps a counterpart among the
// other side's moves. An Identical entry lying inside a move's destination
// moved with it; a move whose destination meets no move there is shown in
// place. Changes operations only.
void close_moves(std::vector<render_options::RangeMatch>& before,
                 std::vector<render_options::RangeMatch>& after);

// `list` with every Insert entry of `other` interleaved as a Delete whose
// source and destination are exchanged: a marker where the other side's
// text would stand.
std::vector<render_options::RangeMatch> merge_ranges(
    const std::vector<render_options::RangeMatch>& list,
    const std::vector<render_options::RangeMatch>& other);

}  // namespace diff::text
