#include "tui/headless/reference_line.h"

#include <cstdint>
#include <limits>

#include "diff/nodes_identity.h"

namespace tui::headless {

namespace {

bool before(TSPoint a, TSPoint b) { return a.row < b.row || (a.row == b.row && a.column < b.column); }

}  // namespace

std::optional<std::size_t> nearest_reference_line(const code::Code& side, code::Language language,
                                                  std::size_t line) {
  if (!side.tree || line > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  const TSPoint point{static_cast<std::uint32_t>(line), 0};
  TSNode node = ts_node_descendant_for_point_range(side.tree.root_node(), point, point);
  for (; !ts_node_is_null(node); node = ts_node_parent(node)) {
    // The smallest node may merely touch the point; only units that hold it count.
    const bool holds = !before(point, ts_node_start_point(node)) && before(point, ts_node_end_point(node));
    if (holds && diff::nodes::is_semantically_structural(node, language, side.text)) {
      return ts_node_start_point(node).row;
    }
  }
  return std::nullopt;
}

}  // namespace tui::headless
