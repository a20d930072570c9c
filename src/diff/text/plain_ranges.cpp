#include "diff/text/plain_ranges.h"

#include "diff/text/move_reconciliation.h"
#include "diff/text/range_walk.h"
#include "diff/text_range.h"

namespace diff::text {

TextDiff plain_ranges(const code::Code& before, const code::Code& after, const ASTDiff& diff,
                      const NodeCache& cache, const render_options::RenderOptions& options) {
  // Embedded layers add their ranges here once they are diffed; until then
  // no string node has a layer.
  const LayerRanges before_layers, after_layers;
  TextDiff out;
  out.before = walk_ranges(before, after, diff, cache, true, options, before_layers);
  out.after = walk_ranges(after, before, diff, cache, false, options, after_layers);
  reconcile_moves(out.before, out.after, options.paint_resized_moves);
  close_moves(out.before, out.after);
  return out;
}

std::vector<std::size_t> line_starts(std::string_view text) {
  return text_range::SourceText(text).line_starts;
}

}  // namespace diff::text
