/*
 * Builds the range lists of a syntax-tree diff in a fixed order: the embedded layers first, then
 * one walk per file that is handed its side's layer ranges and reordered nodes, and last the move
 * steps, which need both finished lists.
 */
#include "diff/text/plain_ranges.h"

#include <tuple>

#include "diff/parallel_sides.h"
#include "diff/text/layer_ranges.h"
#include "diff/text/move_reconciliation.h"
#include "diff/text/range_walk.h"
#include "diff/text_range.h"

namespace diff::text {

TextDiff plain_ranges(const code::Code& before, const code::Code& after, const ASTDiff& diff,
                      const NodeCache& cache, const render_options::RenderOptions& options) {
  return plain_ranges(before, after, diff, cache, options, reordered_siblings(diff, cache));
}

TextDiff plain_ranges(const code::Code& before, const code::Code& after, const ASTDiff& diff,
                      const NodeCache& cache, const render_options::RenderOptions& options,
                      const ReorderedNodes& reordered) {
  const LayerRangesOfSides layers = layer_ranges(before, after, diff, options);
  // The walks only read the diff, so the two sides go at once.
  TextDiff out;
  // The lambdas hold references, so layers and reordered must outlive both walks. The second swaps
  // the files and passes false, which makes the after file the source of its ranges.
  std::tie(out.before, out.after) = parallel_sides(
      before.text.size(), after.text.size(),
      [&] { return walk_ranges(before, after, diff, cache, true, options, layers.before, &reordered.before); },
      [&] { return walk_ranges(after, before, diff, cache, false, options, layers.after, &reordered.after); });
  reconcile_moves(out.before, out.after, options.paint_resized_moves);
  close_moves(out.before, out.after);
  return out;
}

std::vector<std::size_t> line_starts(std::string_view text) {
  return text_range::SourceText(text).line_starts;
}

}  // namespace diff::text
