#include "tui/headless/reference_line.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "diff/nodes_identity.h"

namespace tui::headless {

namespace {

bool before(TSPoint a, TSPoint b) { return a.row < b.row || (a.row == b.row && a.column < b.column); }

}  // namespace

std::optional<std::size_t> nearest_reference_line(const code::Code& side, code::Language language,
                                                  std::size_t line) {
  if (!side.tree || line > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  const TSPoint point{static_cast<std::uint32_t>(line), 0};
  // The nodes that hold the point, outermost first, found going down: going
  // up from the innermost would cost the depth for every step.
  auto holds = [&](TSNode node) {
    return !before(point, ts_node_start_point(node)) && before(point, ts_node_end_point(node));
  };
  std::vector<TSNode> path;
  TSTreeCursor cursor = ts_tree_cursor_new(side.tree.root_node());
  for (TSNode node = side.tree.root_node(); holds(node);) {
    path.push_back(node);
    if (ts_tree_cursor_goto_first_child_for_point(&cursor, point) < 0) break;
    node = ts_tree_cursor_current_node(&cursor);
  }
  ts_tree_cursor_delete(&cursor);
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    if (diff::nodes::is_semantically_structural(*it, language, side.text)) return ts_node_start_point(*it).row;
  }
  return std::nullopt;
}

}  // namespace tui::headless
