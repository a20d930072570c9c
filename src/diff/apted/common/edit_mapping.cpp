/*
 * Turns subtree distances into a concrete edit script and then into one decision per node.
 * PostorderIndexer::build flattens the unmapped part of a forest; edit_script gathers the rename
 * costs, fills a distance table with forest_dist_from and walks it back from the far corner;
 * decisions_of folds the events into two maps. Nodes go by id, by postorder position (ren and the
 * table) and by preorder position (delta), with post_to_pre leading from the second to the third.
 * The indexes, delta and any engine rename costs must describe the same forests, because positions
 * are the only link between them.
 */
#include "diff/apted/common/edit_mapping.h"

#include <algorithm>
#include <utility>

#include "common/panic.h"

namespace diff::apted::common {

// Works in two passes without recursion: the first collects the kept nodes in preorder with their
// kept children, the second emits them in postorder. For a call over leaves a and b, followed by a
// root leaf c, preorder is call, a, b, c; node_ids becomes a, b, call, c, post_to_pre 1, 2, 0, 3
// and leftmost_leaf 0, 1, 0, 3.
PostorderIndexer PostorderIndexer::build(const code::ASTMetadata& tree,
                                         std::span<const NodeId> roots, const DirectionMap& side) {
  std::vector<NodeId> preorder;
  std::vector<std::vector<std::size_t>> children;
  std::vector<std::size_t> root_starts;
  // (node, parent position or none)
  constexpr std::size_t kNone = SIZE_MAX;
  std::vector<std::pair<NodeId, std::size_t>> stack;
  for (NodeId root : roots) {
    const std::size_t start = preorder.size();
    stack.emplace_back(root, kNone);
    while (!stack.empty()) {
      auto [id, parent] = stack.back();
      stack.pop_back();
      // Leaving before the children are pushed drops the whole subtree, not just this node. The
      // same goes for a missing record.
      if (side.contains(id)) continue;
      const code::ASTNodeMetadata* record = tree.node_metadata.find(id);
      if (!record) continue;
      const std::size_t pos = preorder.size();
      preorder.push_back(id);
      children.emplace_back();
      if (parent != kNone) children[parent].push_back(pos);
      // Pushed last to first so that the first child is popped first, which keeps both preorder
      // and the lists in children in document order.
      for (auto c = record->children.rbegin(); c != record->children.rend(); ++c)
        stack.emplace_back(*c, pos);
    }
    // A skipped root adds no position, so its start would name the next root's first node or lie
    // past the end.
    if (preorder.size() > start) root_starts.push_back(start);
  }

  PostorderIndexer ix;
  ix.node_count = preorder.size();
  ix.node_ids.reserve(ix.node_count);
  ix.post_to_pre.reserve(ix.node_count);
  ix.leftmost_leaf.reserve(ix.node_count);
  std::vector<std::size_t> post_of(ix.node_count, 0);
  std::vector<std::pair<std::size_t, bool>> order;
  for (std::size_t start : root_starts) {
    order.emplace_back(start, false);
    while (!order.empty()) {
      // These are references into the vector, so pos is copied before the pop, and visited is set
      // before the pushes, which may reallocate.
      auto& [pos, visited] = order.back();
      if (visited) {
        const std::size_t p = pos;
        order.pop_back();
        const std::size_t post = ix.node_ids.size();
        post_of[p] = post;
        ix.node_ids.push_back(preorder[p]);
        ix.post_to_pre.push_back(p);
        // The first child has been emitted by now, so its leftmost leaf is known and is the
        // parent's too. A node with no kept children is its own leaf.
        ix.leftmost_leaf.push_back(children[p].empty() ? post
                                                       : ix.leftmost_leaf[post_of[children[p][0]]]);
        continue;
      }
      visited = true;
      const std::size_t p = pos;
      for (auto c = children[p].rbegin(); c != children[p].rend(); ++c)
        order.emplace_back(*c, false);
    }
  }
  return ix;
}

std::vector<RenKey> ren_keys(const PostorderIndexer& index, const code::ASTMetadata& tree,
                             RenInterner& interner) {
  std::vector<RenKey> keys;
  keys.reserve(index.node_count);
  for (NodeId id : index.node_ids) {
    const code::ASTNodeMetadata* record = tree.node_metadata.find(id);
    ::common::check(record != nullptr, "indexed node must have metadata");
    keys.push_back(interner.key(*record));
  }
  return keys;
}

// Cell (r, c) is the distance between before nodes first_row to r - 1 and after nodes first_col to
// c - 1, so node i lies in row i + 1. The window must start at 0, 0 or at the leftmost leaves of
// its corner nodes; then the leftmost leaves met inside it are not before its start, and the cells
// read have been filled by this call. Cells outside the window keep their old values.
void forest_dist_from(const PostorderIndexer& before_index, const PostorderIndexer& after_index,
                      const engine::Matrix<std::uint32_t>& ren,
                      const engine::Matrix<std::uint64_t>& delta, std::size_t first_row,
                      std::size_t first_col, std::size_t last_row, std::size_t last_col,
                      engine::Matrix<std::uint64_t>& table) {
  // Against an empty prefix each node costs one delete or insert, so the borders count 0, 1, 2 and
  // so on.
  table.at(first_row, first_col) = 0;
  for (std::size_t c = first_col + 1; c <= last_col; ++c)
    table.at(first_row, c) = table.at(first_row, c - 1) + 1;
  for (std::size_t r = first_row + 1; r <= last_row; ++r)
    table.at(r, first_col) = table.at(r - 1, first_col) + 1;
  // Raw rows: the three tables share a type, so indexing through them
  // would reload every base on each cell.
  std::uint64_t* const cells = table.cells.data();
  const std::size_t width = table.cols;
  const std::size_t* const after_leftmost = after_index.leftmost_leaf.data();
  const std::size_t* const after_pre = after_index.post_to_pre.data();
  for (std::size_t i = first_row; i < last_row; ++i) {
    const std::size_t li = before_index.leftmost_leaf[i];
    const std::size_t pre_i = before_index.post_to_pre[i];
    const std::uint32_t* const ren_row = ren.cells.data() + i * ren.cols;
    // delta is laid out in preorder on both axes, unlike ren and the table, hence the translated
    // row here and after_pre[j] below.
    const std::uint64_t* const delta_row = delta.cells.data() + pre_i * delta.cols;
    const std::uint64_t* const above = cells + i * width;
    std::uint64_t* const here = cells + (i + 1) * width;
    const std::uint64_t* const at_leaf = cells + li * width;
    for (std::size_t j = first_col; j < last_col; ++j) {
      const std::size_t lj = after_leftmost[j];
      const std::uint64_t cost = ren_row[j];
      std::uint64_t best = std::min(above[j + 1], here[j]) + 1;
      // Both subtrees fill their prefixes from the window's start, so the diagonal cell already
      // holds the distance of everything below the two nodes and only the rename is added.
      if (li == first_row && lj == first_col) {
        best = std::min(best, above[j] + cost);
      } else {
        // Otherwise a match joins three parts: the forests left of both subtrees, the distance
        // below the two nodes taken from delta, and the rename. An unset delta adds nothing.
        std::uint64_t d = delta_row[after_pre[j]];
        if (d == engine::kUnset) d = 0;
        best = std::min(best, at_leaf[lj] + d + cost);
      }
      here[j + 1] = best;
    }
  }
}

// For a lone leaf on each side and a rename cost of 3, the corner is min(1 + 1, 0 + 3) = 2. The
// walk finds 1 + 1 = 2 by way of the row above, emits the delete, and then has only the insert
// left.
std::vector<EditEvent> edit_script(const PostorderIndexer& before_index,
                                   const PostorderIndexer& after_index,
                                   const code::ASTMetadata& before_tree,
                                   const code::ASTMetadata& after_tree, const UnitCostModel& model,
                                   const engine::Matrix<std::uint64_t>& delta,
                                   const resolve::ContainmentCtx* containment,
                                   const engine::Matrix<std::uint32_t>* engine_ren) {
  const std::size_t n = before_index.node_count, m = after_index.node_count;
  std::vector<EditEvent> events;
  // With one side empty nothing can match, so neither delta nor the table is needed.
  if (n == 0 || m == 0) {
    for (NodeId id : before_index.node_ids) events.push_back({EditEvent::Kind::Delete, id, 0});
    for (NodeId id : after_index.node_ids) events.push_back({EditEvent::Kind::Insert, 0, id});
    return events;
  }

  engine::Matrix<std::uint32_t> ren(n, m, 0);
  if (engine_ren) {
    ::common::check(engine_ren->rows == n + 1 && engine_ren->cols == m + 1,
                    "engine rename costs cover other forests");
    // The engine indexes the same forests in preorder, after its virtual root.
    const std::size_t* const after_pre = after_index.post_to_pre.data();
    for (std::size_t i = 0; i < n; ++i) {
      // The row is shifted by one and the pointer starts at column 1, so that from[] can take
      // plain preorder positions.
      const std::uint32_t* const from = &engine_ren->at(before_index.post_to_pre[i] + 1, 1);
      std::uint32_t* const to = &ren.at(i, 0);
      for (std::size_t j = 0; j < m; ++j) to[j] = from[after_pre[j]];
    }
  } else {
    RenInterner interner;
    std::vector<RenKey> before_keys = ren_keys(before_index, before_tree, interner);
    std::vector<RenKey> after_keys = ren_keys(after_index, after_tree, interner);
    std::vector<resolve::ContainmentKey> before_ckeys, after_ckeys;
    // Keys are taken once per node here, not again for each of the n * m pairs.
    if (containment) {
      for (NodeId id : before_index.node_ids) before_ckeys.push_back(containment->before_key(id));
      for (NodeId id : after_index.node_ids) after_ckeys.push_back(containment->after_key(id));
    }
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < m; ++j) {
        std::uint64_t cost = model.ren_by_key(before_keys[i], after_keys[j]);
        if (containment) {
          cost = containment->adjust_keyed(before_tree.parents, after_tree.parents,
                                           before_index.node_ids[i], after_index.node_ids[j],
                                           before_ckeys[i], after_ckeys[j], cost);
        }
        ren.at(i, j) = static_cast<std::uint32_t>(cost);
      }
    }
  }

  engine::Matrix<std::uint64_t> table(n + 1, m + 1, 0);
  forest_dist_from(before_index, after_index, ren, delta, 0, 0, n, m, table);

  const auto& lb = before_index.leftmost_leaf;
  const auto& la = after_index.leftmost_leaf;
  // An entry holds two prefix lengths whose last nodes root a pair of subtrees still to be walked,
  // except the first, which stands for the whole forests. One table serves all windows because a
  // walk is finished before the next entry is popped and its window overwrites cells.
  std::vector<std::pair<std::size_t, std::size_t>> pairs{{n, m}};
  bool first = true;
  while (!pairs.empty()) {
    auto [row, col] = pairs.back();
    pairs.pop_back();
    std::size_t first_row = 0, first_col = 0;
    // The first window is already in the table and starts at 0, 0; starting it at the last node's
    // leftmost leaf would cut off the earlier roots.
    if (!first) {
      first_row = lb[row - 1];
      first_col = la[col - 1];
      forest_dist_from(before_index, after_index, ren, delta, first_row, first_col, row, col,
                       table);
    }
    first = false;
    while (row > first_row || col > first_col) {
      // Border cells rise by one, so on a border this test or the next one holds. The branches
      // after them therefore run only with row and col both past the window's start, where row - 1
      // and col - 1 are valid.
      if (row > first_row && table.at(row - 1, col) + 1 == table.at(row, col)) {
        events.push_back({EditEvent::Kind::Delete, before_index.node_ids[row - 1], 0});
        --row;
      } else if (col > first_col && table.at(row, col - 1) + 1 == table.at(row, col)) {
        events.push_back({EditEvent::Kind::Insert, 0, after_index.node_ids[col - 1]});
        --col;
      } else if (lb[row - 1] == first_row && la[col - 1] == first_col) {
        events.push_back({EditEvent::Kind::Match, before_index.node_ids[row - 1],
                          after_index.node_ids[col - 1]});
        --row;
        --col;
      } else {
        // The cost came through delta, so the path inside these two subtrees is not in this
        // window. They are queued for a window of their own and the walk jumps to the left of
        // both. Whether the two roots match is settled there, where a delete and an insert are
        // again tried first.
        pairs.emplace_back(row, col);
        const std::size_t next_row = lb[row - 1], next_col = la[col - 1];
        row = next_row;
        col = next_col;
      }
    }
  }
  return events;
}

// A node that was left out of the index has no event and so no entry, which keeps it distinct from
// an unmatched node.
Decisions decisions_of(std::span<const EditEvent> events) {
  Decisions out;
  for (const EditEvent& e : events) {
    switch (e.kind) {
      case EditEvent::Kind::Match:
        out.before.insert_or_assign(e.before, Decision::matched(e.after));
        out.after.insert_or_assign(e.after, Decision::matched(e.before));
        break;
      case EditEvent::Kind::Delete:
        out.before.insert_or_assign(e.before, Decision::unmatched());
        break;
      case EditEvent::Kind::Insert:
        out.after.insert_or_assign(e.after, Decision::unmatched());
        break;
    }
  }
  return out;
}

Decisions compute_edit_mapping(const PostorderIndexer& before_index,
                               const PostorderIndexer& after_index,
                               const code::ASTMetadata& before_tree,
                               const code::ASTMetadata& after_tree, const UnitCostModel& model,
                               const engine::Matrix<std::uint64_t>& delta,
                               const resolve::ContainmentCtx* containment,
                               const engine::Matrix<std::uint32_t>* engine_ren) {
  std::vector<EditEvent> events = edit_script(before_index, after_index, before_tree, after_tree,
                                              model, delta, containment, engine_ren);
  return decisions_of(events);
}

}  // namespace diff::apted::common
