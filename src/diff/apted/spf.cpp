// The single-path functions of the engine. F is the tree that holds the
// decomposition path, G the other one; whatever the orientation, rename
// costs and delta cells are addressed [before][after].
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

#include "common/panic.h"
#include "diff/apted/engine.h"

namespace diff::apted::engine {

namespace {

// Signed 64-bit values let spf_a use -1 for "no node" and count indexes down past zero without
// wrapping.
std::int64_t signed_of(Index value) { return static_cast<std::int64_t>(value); }

// Delta and rename lookups for one orientation: rows are F's nodes, in
// the delta itself or in its transpose, and every write goes to both.
struct Oriented {
  // Takes pointers into the tables, which must keep their storage while this object is in use. The
  // shape checks matter because rename costs and delta share one stride: with unequal shapes the
  // same f * stride + g would name different pairs.
  Oriented(EngineCtx& ctx, DeltaMatrix& delta, bool path_in_before)
      : cells(path_in_before ? delta.cells.data() : ctx.delta_t.cells.data()),
        mirror(path_in_before ? ctx.delta_t.cells.data() : delta.cells.data()),
        ren_costs(path_in_before ? ctx.ren_costs.cells.data() : ctx.ren_costs_t.cells.data()),
        stride(path_in_before ? delta.cols : delta.rows),
        mirror_stride(path_in_before ? delta.rows : delta.cols),
        path_in_before(path_in_before) {
    ::common::check(ctx.ren_costs.cols == delta.cols && ctx.ren_costs.rows == delta.rows,
                    "rename costs and delta differ in shape");
    ::common::check(ctx.ren_costs_t.rows == delta.cols && ctx.ren_costs_t.cols == delta.rows &&
                        ctx.delta_t.rows == delta.cols && ctx.delta_t.cols == delta.rows,
                    "transposed tables differ in shape");
  }

  std::int32_t* cells;
  std::int32_t* mirror;
  const std::uint32_t* ren_costs;
  // stride is the number of G's nodes, the length of one F row; mirror_stride is the number of F's
  // nodes.
  std::size_t stride, mirror_stride;
  bool path_in_before;

  // A negative cell reads as 0, so the result can be used in tests that rely on costs not being
  // negative.
  std::int64_t delta_at(Index f, Index g) const {
    const std::int32_t value = cells[f * stride + g];
    return value < 0 ? 0 : value;
  }
  std::int64_t ren(Index f, Index g) const { return ren_costs[f * stride + g]; }
  // For a 2 by 3 delta with the path in the after tree, set(1, 0, x) writes cell 1 * 2 + 0 = 2 of
  // the transpose and cell 0 * 3 + 1 = 1 of the delta. The value is narrowed to 32 bits.
  void set(Index f, Index g, std::int64_t value) const {
    cells[f * stride + g] = mirror[g * mirror_stride + f] = static_cast<std::int32_t>(value);
  }
  void write(const char* which, Index f, Index g, std::int64_t value) const {
    set(f, g, value);
    if (apted_debug::enabled()) {
      Index b = path_in_before ? f : g, a = path_in_before ? g : f;
      fmt::print(stderr, "spfA write-{}: delta[{}][{}] = {}\n", which, b, a, value);
    }
  }
};

// Lends one scratch matrix for the length of a call.
class ScratchBorrow {
 public:
  ScratchBorrow(EngineCtx& ctx, bool path_in_before) : ctx_(ctx) {
    ::common::check(!ctx.scratch_borrowed, "scratch matrix already in use");
    ctx.scratch_borrowed = true;
    Matrix<std::int32_t>& m = path_in_before ? ctx.scratch_before_path : ctx.scratch_after_path;
    // Allocated on first use for each orientation and sized for the whole trees, so any v and w
    // fit. Later borrows get the old contents back, which is why spf_path writes the borders of
    // each region before reading them.
    if (m.cells.empty()) {
      const AptedIndexer& f = path_in_before ? ctx.before_index : ctx.after_index;
      const AptedIndexer& g = path_in_before ? ctx.after_index : ctx.before_index;
      m = Matrix<std::int32_t>(f.node_count + 1, g.node_count + 1, 0);
      ctx.stats.largest_table_bytes = std::max<std::uint64_t>(
          ctx.stats.largest_table_bytes, m.cells.size() * sizeof(std::int32_t));
    }
    matrix_ = &m;
  }
  ~ScratchBorrow() { ctx_.scratch_borrowed = false; }
  ScratchBorrow(const ScratchBorrow&) = delete;
  ScratchBorrow& operator=(const ScratchBorrow&) = delete;
  Matrix<std::int32_t>& matrix() { return *matrix_; }

 private:
  EngineCtx& ctx_;
  Matrix<std::int32_t>* matrix_;
};

}  // namespace

// Fills one forest table per key root of w's subtree, all in the same scratch matrix, and returns
// the distance between the subtrees at v and w. On the way it stores the distance between the
// children of x and y for each x on the path. F subtrees that hang off the path are read from
// delta, so their cells must be filled before the call.
std::int64_t spf_path(EngineCtx& ctx, DeltaMatrix& delta, bool right, bool path_in_before, Index v,
                      Index w) {
  ++ctx.stats.spf_path_calls;
  const AptedIndexer& f = path_in_before ? ctx.before_index : ctx.after_index;
  const AptedIndexer& g = path_in_before ? ctx.after_index : ctx.before_index;

  // Postorder positions for a left path, right-to-left postorder for a right one.
  auto position = [right](const AptedIndexer& t, Index x) {
    // Preorder read backwards is a postorder that takes children from right to left, so the right
    // case needs no table: among 5 nodes the root, preorder 0, gets position 4.
    return right ? t.node_count - 1 - x : t.pre_to_post[x];
  };
  auto node_at = [right](const AptedIndexer& t, Index pos) {
    return right ? t.node_count - 1 - pos : t.post_to_pre[pos];
  };
  // The position where x's subtree begins. The subtree fills extreme(x) to position(x) without
  // gaps, so two positions are enough to name a forest.
  auto extreme = [right](const AptedIndexer& t, Index x) {
    return right ? t.rev_post_rightmost_leaf[t.node_count - 1 - x]
                 : t.post_leftmost_leaf[t.pre_to_post[x]];
  };

  std::vector<Index> key_roots;
  collect_key_roots(g, right, w, pre_to_extreme_leaf(g, right, w), key_roots);
  // Ascending order is needed: a key root reads delta cells that key roots inside its subtree have
  // stored.
  std::stable_sort(key_roots.begin(), key_roots.end(),
                   [&](Index x, Index y) { return position(g, x) < position(g, y); });

  ScratchBorrow borrow(ctx, path_in_before);
  Matrix<std::int32_t>& fd = borrow.matrix();
  const Oriented o(ctx, delta, path_in_before);
  std::int32_t* const fd_cells = fd.cells.data();
  const std::size_t fd_cols = fd.cols;

  const Index a0 = extreme(f, v), av = position(f, v);
  struct Row {
    Index extreme;
    Index node;
    std::size_t part;  // of the node's row in the oriented tables
  };
  std::vector<Row> rows;
  rows.reserve(av - a0 + 1);
  // F's rows are the same for every key root, so they are worked out once.
  for (Index i = a0; i <= av; ++i) {
    Index x = node_at(f, i);
    rows.push_back({extreme(f, x), x, x * o.stride});
  }
  struct Col {
    Index extreme;
    Index node;
  };
  std::vector<Col> cols;

  for (Index k : key_roots) {
    const Index b0 = extreme(g, k), ak = position(g, k);
    cols.clear();
    for (Index j = b0; j <= ak; ++j) {
      Index y = node_at(g, j);
      cols.push_back({extreme(g, y), y});
    }
    // Cell (i + 1, j + 1) is the distance between positions a0..i of F and b0..j of G; row a0 and
    // column b0 stand for empty forests. With a0 = 3 the border column runs 0, 1, 2 at rows 3, 4,
    // 5, one deletion per node.
    fd.at(a0, b0) = 0;
    for (Index i = a0; i <= av; ++i) fd.at(i + 1, b0) = fd.at(i, b0) + 1;
    for (Index j = b0; j <= ak; ++j) fd.at(a0, j + 1) = fd.at(a0, j) + 1;
    for (Index i = a0; i <= av; ++i) {
      const Row& x = rows[i - a0];
      const std::int32_t* above = fd_cells + i * fd_cols;
      std::int32_t* here = fd_cells + (i + 1) * fd_cols;
      // x's leftmost leaf lies at or before i: a row already filled.
      const std::int32_t* before_x = fd_cells + x.extreme * fd_cols;
      const std::int32_t* const delta_row = o.cells + x.part;
      const std::uint32_t* const ren_row = o.ren_costs + x.part;
      // The cell to the left stays in a register: reloading it from the
      // row just stored would stall every step on the store.
      std::int64_t left = here[b0];
      if (x.extreme == a0) {
        for (Index j = b0; j <= ak; ++j) {
          const Col& y = cols[j - b0];
          const std::int64_t r = ren_row[y.node];
          std::int64_t best;
          if (y.extreme == b0) {
            // Both forests are whole trees here and this cell leaves out both roots, so it is the
            // distance between their children, which is what delta holds. For a leaf x and a y
            // with one leaf child, positions starting at 0, above[1] is 1: delta becomes 1 and the
            // match costs 1 plus the rename.
            const std::int64_t inner = above[j];
            o.set(x.node, y.node, inner);
            best = inner + r;
          } else {
            // y starts after b0, so an earlier key root of this call stored its cell. before_x is
            // the border row here, so it adds y.extreme - b0 insertions.
            const std::int64_t d = std::max<std::int32_t>(delta_row[y.node], 0);
            best = before_x[y.extreme] + d + r;
          }
          left = std::min(std::min<std::int64_t>(above[j + 1] + 1, best), left + 1);
          here[j + 1] = static_cast<std::int32_t>(left);
        }
      } else {
        // x hangs off the path: nothing is stored for it, and before_x is the row of the F nodes
        // that precede its subtree.
        for (Index j = b0; j <= ak; ++j) {
          const Col& y = cols[j - b0];
          const std::int64_t d = std::max<std::int32_t>(delta_row[y.node], 0);
          // Only the last step of the minimum waits for the cell to the left.
          const std::int64_t best =
              std::min<std::int64_t>(above[j + 1] + 1, before_x[y.extreme] + d + ren_row[y.node]);
          left = std::min(best, left + 1);
          here[j + 1] = static_cast<std::int32_t>(left);
        }
      }
    }
  }
  // w has the highest position in its subtree, so its region is filled last and this corner still
  // holds v against w.
  return fd.at(av + 1, position(g, w) + 1);
}

// Handles a path to any leaf below v. It climbs from `leaf` to v and grows one F forest: at each
// path node p the nodes left of the path join first, then those to the right, then p itself. Each
// new forest is compared with the G forests under w by deleting the F root, inserting the G root
// or matching the two. Cells for subtrees off the path must already be in delta.
std::int64_t spf_a(EngineCtx& ctx, DeltaMatrix& delta, bool path_in_before, Index v, Index w,
                   Index leaf) {
  ++ctx.stats.spf_a_calls;
  const AptedIndexer& f = path_in_before ? ctx.before_index : ctx.after_index;
  const AptedIndexer& g = path_in_before ? ctx.after_index : ctx.before_index;
  const Oriented o(ctx, delta, path_in_before);
  const std::vector<Index>& f_sum = path_in_before ? f.delete_sum : f.insert_sum;
  const std::vector<Index>& g_sum = path_in_before ? g.insert_sum : g.delete_sum;
  auto fsum = [&](std::int64_t x) { return signed_of(f_sum[x]); };
  auto gsum = [&](std::int64_t y) { return signed_of(g_sum[y]); };
  auto as_signed = [](Index x) { return x == kNoIndex ? std::int64_t{-1} : signed_of(x); };

  const std::int64_t size_v = signed_of(f.sizes[v]);
  const std::int64_t size_w = signed_of(g.sizes[w]);
  const std::int64_t sw = signed_of(w);
  const std::int64_t rw = signed_of(g.pre_to_rev_pre[w]);
  // One slot more than the larger tree has nodes, so `last` cannot collide with a node's index.
  const std::size_t cells = static_cast<std::size_t>(std::max(f.node_count, g.node_count)) + 1;
  const std::int64_t last = signed_of(cells - 1);

  // s: distances of the F forests of one path node (rows from pre(p), or
  // rpre(p)) to the G forests (columns from w, or rpre(w)); t: of the last
  // finished F forest to every G forest (lG, rG); q: of each F forest to the
  // children of the G node finished last.
  // Distances fit 32 bits (see EngineCtx).
  Matrix<std::int32_t>& s = ctx.spf_a_s;
  Matrix<std::int32_t>& t = ctx.spf_a_t;
  s.reset(size_v + 1, size_w + 1, 0);
  t.reset(size_w + 1, size_w + 1, 0);
  std::vector<std::int64_t>& q = ctx.spf_a_q;
  std::vector<std::int64_t>& fn = ctx.spf_a_fn;
  std::vector<std::int64_t>& ft = ctx.spf_a_ft;
  q.assign(cells, 0);
  fn.assign(cells, -1);
  ft.assign(cells, -1);
  ctx.stats.largest_table_bytes = std::max<std::uint64_t>(
      ctx.stats.largest_table_bytes,
      (s.cells.size() + t.cells.size()) * sizeof(std::int32_t) + 3 * cells * sizeof(std::int64_t));

  // Links `node` after its nearest leaf `n` (the last cell stands in for a
  // leaf outside the subtree starting at `first`).
  auto link = [&](std::int64_t node, std::int64_t n, std::int64_t first) {
    // fn and ft are the two directions of one chain through the G nodes, ft towards smaller
    // indexes. link(1, -1, 0), link(2, 1, 0) and link(0, -1, 0) give ft 2, 1, 0, -1 and fn from
    // last 0, 1, 2, -1.
    if (n >= first) {
      fn[node] = fn[n];
      fn[n] = node;
    } else {
      fn[node] = fn[last];
      fn[last] = node;
    }
    ft[node] = n;
    if (fn[node] >= 0) ft[fn[node]] = node;
  };
  auto reset_links = [&](std::int64_t first) {
    fn[last] = ft[last] = -1;
    for (std::int64_t i = first; i < first + size_w; ++i) fn[i] = ft[i] = -1;
  };

  // Overwritten by each cell computed, so it is the latest value and not a running minimum.
  std::int64_t min_cost = -1;
  std::int64_t c1 = 0;  // deleting the F nodes taken in so far
  std::int64_t prev = -1;
  for (std::int64_t p = signed_of(leaf); p >= signed_of(v) && p >= 0;) {
    const std::int64_t rp = signed_of(f.pre_to_rev_pre[p]);
    const std::int64_t rprev = prev >= 0 ? signed_of(f.pre_to_rev_pre[prev]) : -1;
    const std::int64_t parent = as_signed(f.parents[p]);
    // prev is a child of p, so a gap in preorder means nodes left of the path: with p = 4 and prev
    // = 7 they are 5 and 6. The same gap in right-to-left preorder shows nodes on the right.
    const bool left_part = prev >= 0 && prev - p > 1;
    const bool right_part = prev >= 0 && rprev - rp > 1;
    // A node that directly follows its parent in both preorders is the first and the last child at
    // once.
    const bool only_child =
        p > 0 && parent >= 0 && p == parent + 1 && rp == signed_of(f.pre_to_rev_pre[parent]) + 1;

    if (left_part) {
      const std::int64_t lf_first = prev - 1;
      // p must join last, so with nodes still to come on the right this part stops at p + 1.
      const std::int64_t lf_last = p + (right_part ? 1 : 0);
      const std::int64_t rg_first = rw + size_w - 1, rg_last = rw;
      reset_links(sw);
      const std::int64_t c1_saved = c1;
      // Falling rg starts at w's leftmost leaf and extends the G forest to the right until it is
      // w's whole tree.
      for (std::int64_t rg = rg_first; rg >= rg_last; --rg) {
        const std::int64_t lg0 = signed_of(g.rev_pre_to_pre[rg]);
        const std::int64_t rg_m1 = rg > rw ? signed_of(g.rev_pre_to_pre[rg - 1]) : -1;
        const std::int64_t lg0_parent = as_signed(g.parents[lg0]);
        // w itself belongs to a forest only when that forest is its whole tree.
        const std::int64_t lg_last = lg0 == sw ? sw : sw + 1;
        link(lg0, as_signed(g.prev_leaf[lg0]), sw);
        // Each G pass grows the same F forests again, so the deletion count starts over.
        c1 = c1_saved;
        std::int64_t rf = rprev;
        for (std::int64_t lf = lf_first; lf >= lf_last; --lf) {
          if (lf == lf_last && !right_part) rf = rp;
          c1 += 1;
          std::int64_t c2 = gsum(lg0);
          const std::int64_t lf_size = signed_of(f.sizes[lf]);
          const bool is_tree = signed_of(f.pre_to_rev_pre[lf]) == rf;
          const bool next_to_path = prev - lf == 1;
          const bool left_of_path = lf + lf_size == prev;
          // sp1: 1 s row lf + 1, 2 t, 3 the G forest inserted; sp3: 1 s row
          // after lf's subtree, 2 the rest of G inserted, 3 t.
          int sp1_source = next_to_path ? 2 : 1, sp3_source;
          std::int64_t sp3_f;
          if (is_tree) {
            // Deleting a one-node tree leaves no F forest, so what remains is to insert all of
            // G's, which is c2.
            if (lf_size == 1) sp1_source = 3;
            sp3_f = 0;
            sp3_source = 2;
          } else {
            // Cost of deleting all of the forest except lf's subtree: with c1 = 5 and a subtree
            // sum of 2 it is 3.
            sp3_f = c1 - fsum(lf);
            sp3_source = left_of_path ? 3 : 1;
          }
          const std::int64_t row = lf - p;
          const std::int64_t sp1_row = lf + 1 - p;
          const std::int64_t sp3_row = lf + lf_size - p;
          auto sp1_at = [&](std::int64_t lg) -> std::int64_t {
            switch (sp1_source) {
              case 1:
                return s.at(sp1_row, lg - sw);
              case 2:
                return t.at(lg - sw, rg - rw);
              default:
                return c2;
            }
          };

          // The G forest is the single tree at lg0. Inserting lg0 leaves its children, whose
          // distances the previous pass put in q, or nothing if it is a leaf, and then the c1
          // nodes of F are deleted.
          std::int64_t m = std::min(sp1_at(lg0) + 1, (g.is_leaf(lg0) ? c1 : q[lf]) + 1);
          // Delta and rename are not negative, so a partial sum that has reached m cannot improve
          // it and the lookups are skipped.
          if (sp3_f < m) {
            std::int64_t x = sp3_f + o.delta_at(lf, lg0);
            if (x < m) m = std::min(m, x + o.ren(lf, lg0));
          }
          s.at(row, lg0 - sw) = static_cast<std::int32_t>(m);
          min_cost = m;

          for (std::int64_t lg = ft[lg0]; lg >= lg_last; lg = ft[lg]) {
            c2 += 1;
            // fn[lg] is the G node visited just before, so its column in this row is the forest
            // without lg.
            m = std::min(sp1_at(lg) + 1, std::int64_t{s.at(row, fn[lg] - sw)} + 1);
            std::int64_t d = o.delta_at(lf, lg);
            if (d < m) {
              // The last preorder node of lg's subtree is a leaf, and its fn is the first chain
              // node past that subtree: the G forest left once lg's tree is matched.
              const std::int64_t y = fn[lg + signed_of(g.sizes[lg]) - 1];
              switch (sp3_source) {
                case 1:
                  d += s.at(sp3_row, y - sw);
                  break;
                case 2:
                  d += c2 - gsum(lg);
                  break;
                default:
                  d += t.at(y - sw, rg - rw);
              }
              if (d < m) m = std::min(m, d + o.ren(lf, lg));
            }
            s.at(row, lg - sw) = static_cast<std::int32_t>(m);
            min_cost = m;
          }
        }
        // True when lg0 is the rightmost child of the node at rg - 1. All of that parent's
        // children are then in the forest, and column parent + 1 holds them. The next pass has the
        // parent as lg0 and reads q.
        if (rg_m1 >= 0 && lg0_parent == rg_m1) {
          const std::int64_t col = rg_m1 + 1 - sw;
          if (!right_part) {
            o.write("A", p, lg0_parent, s.at(lf_last + 1 - p, col));
            // As an only child, p's whole tree is the parent's child forest. The parent's own step
            // has no nodes beside the path and would not write this cell, so it is written now.
            if (only_child) o.write("B", parent, lg0_parent, s.at(lf_last - p, col));
          }
          for (std::int64_t lf = lf_first; lf >= lf_last; --lf) q[lf] = s.at(lf - p, col);
        }
        // Must follow the reads above: until here column rg of t still describes the previous F
        // forest.
        for (std::int64_t lg = lg0; lg >= lg_last; lg = ft[lg])
          t.at(lg - sw, rg - rw) = s.at(lf_last - p, lg - sw);
      }
    }

    // Also runs when nothing lies beside the path, so that the starting leaf and parents of an
    // only child are taken in.
    if (right_part || !left_part) {
      const std::int64_t rf_first = prev >= 0 ? rprev - 1 : rp;
      const std::int64_t lf_first = prev >= 0 ? p + 1 : p;
      const std::int64_t rf_last = rp, lf_last = p;
      const std::int64_t lg_first = sw + size_w - 1, lg_last = sw;
      // From here the chain is keyed by right-to-left preorder, so the links of the left part
      // cannot be reused.
      reset_links(rw);
      const std::int64_t c1_saved = c1;
      for (std::int64_t lg = lg_first; lg >= lg_last; --lg) {
        const std::int64_t rg0 = signed_of(g.pre_to_rev_pre[lg]);
        link(rg0, as_signed(g.rev_prev_leaf[rg0]), rw);
        const std::int64_t lg_parent = as_signed(g.parents[lg]);
        const std::int64_t rg_last = rg0 == rw ? rw : rw + 1;
        c1 = c1_saved;
        std::int64_t lf = lf_first;
        for (std::int64_t rf = rf_first; rf >= rf_last; --rf) {
          if (rf == rf_last) lf = lf_last;
          const std::int64_t rf_pre = signed_of(f.rev_pre_to_pre[rf]);
          c1 += 1;
          std::int64_t c2 = gsum(lg);
          const std::int64_t rf_size = signed_of(f.sizes[rf_pre]);
          const bool is_tree = rf_pre == lf;
          // At the starting leaf there is no finished F forest yet, so t must not be consulted.
          const bool next_to_path = prev >= 0 && rprev - rf == 1;
          const bool right_of_path = prev >= 0 && rf + rf_size == rprev;
          int sp1_source = next_to_path ? 2 : 1, sp3_source;
          std::int64_t sp3_f;
          if (is_tree) {
            if (rf_size == 1) sp1_source = 3;
            sp3_f = 0;
            sp3_source = 2;
          } else {
            sp3_f = c1 - fsum(rf_pre);
            sp3_source = right_of_path ? 3 : 1;
          }
          const std::int64_t row = rf - rp;
          const std::int64_t sp1_row = rf + 1 - rp;
          const std::int64_t sp3_row = rf + rf_size - rp;
          auto sp1_at = [&](std::int64_t rg) -> std::int64_t {
            switch (sp1_source) {
              case 1:
                return s.at(sp1_row, rg - rw);
              case 2:
                return t.at(lg - sw, rg - rw);
              default:
                return c2;
            }
          };

          // Mirror of the left part: q was filled by the pass for lg + 1, the first child of lg.
          std::int64_t m = std::min(sp1_at(rg0) + 1, (g.is_leaf(lg) ? c1 : q[rf]) + 1);
          if (sp3_f < m) {
            std::int64_t x = sp3_f + o.delta_at(rf_pre, lg);
            if (x < m) m = std::min(m, x + o.ren(rf_pre, lg));
          }
          s.at(row, rg0 - rw) = static_cast<std::int32_t>(m);
          min_cost = m;

          for (std::int64_t rg = ft[rg0]; rg >= rg_last; rg = ft[rg]) {
            const std::int64_t rg_pre = signed_of(g.rev_pre_to_pre[rg]);
            c2 += 1;
            m = std::min(sp1_at(rg) + 1, std::int64_t{s.at(row, fn[rg] - rw)} + 1);
            std::int64_t d = o.delta_at(rf_pre, rg_pre);
            if (d < m) {
              // The chain is keyed by rg but sizes by preorder, hence the two indexes for one
              // node.
              const std::int64_t y = fn[rg + signed_of(g.sizes[rg_pre]) - 1];
              switch (sp3_source) {
                case 1:
                  d += s.at(sp3_row, y - rw);
                  break;
                case 2:
                  d += c2 - gsum(rg_pre);
                  break;
                default:
                  d += t.at(lg - sw, y - rw);
              }
              if (d < m) m = std::min(m, d + o.ren(rf_pre, rg_pre));
            }
            s.at(row, rg - rw) = static_cast<std::int32_t>(m);
            min_cost = m;
          }
        }
        // lg is its parent's leftmost child, so the column of the rightmost child covers all the
        // children. The test against sw keeps the parent inside w's subtree.
        if (lg > sw && lg - 1 == lg_parent) {
          const std::int64_t col = signed_of(g.pre_to_rev_pre[lg - 1]) + 1 - rw;
          // With nodes on the right, the left part stopped before p and left this cell to be
          // written here.
          if (right_part) o.write("C", p, lg_parent, s.at(rf_last + 1 - rp, col));
          if (only_child) o.write("D", parent, lg_parent, s.at(rf_last - rp, col));
          for (std::int64_t rf = rf_first; rf >= rf_last; --rf) q[rf] = s.at(rf - rp, col);
        }
        for (std::int64_t rg = rg0; rg >= rg_last; rg = ft[rg])
          t.at(lg - sw, rg - rw) = s.at(rf_last - rp, rg - rw);
      }
    }

    prev = p;
    p = parent;
  }
  // The last cell computed is v's whole tree against w's, provided the climb ended at v; if the
  // loop never ran, the result is -1.
  return min_cost;
}

}  // namespace diff::apted::engine
