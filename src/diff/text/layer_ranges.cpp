/*
 * Diffs each embedded layer on its decoded text, then carries the resulting ranges back to rows
 * and columns of the two files. The crossing is made with byte offsets: a layer position becomes a
 * decoded offset, the layer's map turns that into a file offset, and the file's line starts turn
 * that into a row and column. The before and after lists take the same path with the two sides'
 * arguments exchanged.
 */
#include "diff/text/layer_ranges.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "diff/embedded/embedded_diff.h"
#include "diff/node_cache.h"
#include "diff/text/class_list_diff.h"
#include "diff/text/plain_ranges.h"
#include "diff/text/plain_text_diff.h"

namespace diff::text {

namespace {

using render_options::RangeMatch;

// Line starts of a text, computed once per text.
struct Lines {
  std::string_view text;
  std::vector<std::size_t> starts;
  explicit Lines(std::string_view t) : text(t), starts(line_starts(t)) {}

  // (row, column) as an offset, limited to the text.
  std::size_t offset(std::size_t row, std::size_t column) const {
    // Positions past the text land on its end: with starts {0, 2} and 3 bytes of text, (1, 9)
    // gives min(11, 3) = 3 and (2, 0) gives 3.
    if (row >= starts.size()) return text.size();
    return std::min(starts[row] + column, text.size());
  }
};

// The map holds a file offset for each decoded offset. An offset past it takes the last entry, so
// with {10} both 0 and 5 give 10.
std::size_t in_file(std::span<const std::size_t> map, std::size_t offset) {
  if (map.empty()) return 0;
  return offset < map.size() ? map[offset] : map.back();
}

struct At {
  std::size_t row;
  std::size_t column;
};

At position_in(const std::vector<std::size_t>& starts, std::size_t offset) {
  // The row is the one before the first start beyond the offset: with starts {0, 6, 20}, offset 6
  // is (1, 0) and 19 is (1, 13). `starts` must not be empty, since starts[row] is read even for
  // row 0.
  const auto next = std::upper_bound(starts.begin(), starts.end(), offset);
  const std::size_t row = next == starts.begin() ? 0 : static_cast<std::size_t>(next - starts.begin()) - 1;
  return {row, offset - starts[row]};
}

text_range::TextRange file_range(std::size_t start, std::size_t end, const std::vector<std::size_t>& starts) {
  const At s = position_in(starts, start);
  const At e = position_in(starts, end);
  return {s.row, s.column, e.row, e.column};
}

RangeMatch convert(const RangeMatch& range, const Lines& layer, std::span<const std::size_t> map,
                   const std::vector<std::size_t>& file_starts, const Lines& other_layer,
                   std::span<const std::size_t> other_map, const std::vector<std::size_t>& other_starts) {
  const std::size_t start = layer.offset(range.source.start_line, range.source.start_column);
  std::size_t end = layer.offset(range.source.end_line, range.source.end_column);
  while (end > start && (layer.text[end - 1] == '\n' || layer.text[end - 1] == '\r')) --end;
  const std::size_t other_start =
      other_layer.offset(range.destination.start_line, range.destination.start_column);
  // The destination keeps its line breaks, unlike the source, and is held from ending before it
  // starts.
  const std::size_t other_end =
      std::max(other_layer.offset(range.destination.end_line, range.destination.end_column), other_start);
  const std::size_t file_start = in_file(map, start);
  const std::size_t other_file_start = in_file(other_map, other_start);
  // Ends are clamped again because the map may give the end a smaller file offset than the start.
  return {file_range(file_start, std::max(in_file(map, end), file_start), file_starts),
          file_range(other_file_start, std::max(in_file(other_map, other_end), other_file_start), other_starts),
          range.operation};
}

TextDiff layer_diff(const embedded::EmbeddedDiff& layer, const render_options::RenderOptions& options) {
  // One missing tree is enough to fall through to the text comparisons.
  if (layer.before_code.tree && layer.after_code.tree) {
    const NodeCache cache = NodeCache::build(layer.before_code, layer.after_code);
    return plain_ranges(layer.before_code, layer.after_code, layer.diff, cache, options);
  }
  if (layer.class_list)
    return plain_text_diff::class_list_diff(layer.before_code.text, layer.after_code.text, options);
  return plain_text_diff::text_layer_diff(layer.before_code.text, layer.after_code.text);
}

}  // namespace

LayerRangesOfSides layer_ranges(const code::Code& before, const code::Code& after, const ASTDiff& diff,
                                const render_options::RenderOptions& options) {
  LayerRangesOfSides out;
  if (diff.embedded.empty()) return out;
  const std::vector<std::size_t> before_starts = line_starts(before.text);
  const std::vector<std::size_t> after_starts = line_starts(after.text);
  for (const auto& layer : diff.embedded) {
    const TextDiff ranges = layer_diff(*layer, options);
    const Lines before_layer(layer->before_code.text), after_layer(layer->after_code.text);
    std::vector<RangeMatch> before_list, after_list;
    for (const RangeMatch& r : ranges.before)
      before_list.push_back(convert(r, before_layer, layer->before_map, before_starts, after_layer,
                                    layer->after_map, after_starts));
    for (const RangeMatch& r : ranges.after)
      after_list.push_back(convert(r, after_layer, layer->after_map, after_starts, before_layer,
                                   layer->before_map, before_starts));
    // Stored even when the list is empty, so the node still has an entry.
    out.before.insert_or_assign(layer->before_node, std::move(before_list));
    out.after.insert_or_assign(layer->after_node, std::move(after_list));
  }
  return out;
}

}  // namespace diff::text
