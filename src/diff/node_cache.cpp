#include "diff/node_cache.h"

#include "diff/parallel_sides.h"

namespace diff {

NodeCache NodeCache::build(const code::Code& before, const code::Code& after) {
  // Each side walks its own tree with its own cursor; the trees are only read.
  auto [b, a] = parallel_sides(
      before.text.size(), after.text.size(), [&before] { return cache_for(before); },
      [&after] { return cache_for(after); });
  return NodeCache{std::move(b), std::move(a)};
}

NodeCache::Map NodeCache::cache_for(const code::Code& code) {
  Map map;
  if (!code.tree) return map;
  if (code.metadata.ast) map.reserve(code.metadata.ast->node_count());
  TSNode root = code.tree.root_node();
  TSTreeCursor cursor = ts_tree_cursor_new(root);
  for (;;) {
    TSNode node = ts_tree_cursor_current_node(&cursor);
    map.insert_or_assign(code::node_id(node), node);
    if (ts_tree_cursor_goto_first_child(&cursor)) continue;
    bool done = false;
    while (!ts_tree_cursor_goto_next_sibling(&cursor)) {
      if (!ts_tree_cursor_goto_parent(&cursor)) {
        done = true;
        break;
      }
    }
    if (done) break;
  }
  ts_tree_cursor_delete(&cursor);
  return map;
}

std::optional<TSNode> NodeCache::get_in_any(NodeId id) const {
  if (auto it = before.find(id); it != before.end()) return it->second;
  if (auto it = after.find(id); it != after.end()) return it->second;
  return std::nullopt;
}

}  // namespace diff
