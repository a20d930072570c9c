/*
 * Computes edit distances between the subtrees of two forests in stages. AptedIndexer::build
 * numbers the still unmapped nodes of each side under a virtual root 0 and derives the leaf, size
 * and path tables that the later stages look up. EngineCtx prices each rename once,
 * compute_strategy then picks for each pair of subtrees the cheapest root-to-leaf path to
 * decompose along, and gted follows those choices recursively, ending each step in spf_path or
 * spf_a. compute_delta drives the whole run and translates the outcome back to the caller's
 * numbering, which has no virtual root. Subtree costs must be filled before run_apted, because its
 * leaf cells are read from them.
 */
#include "diff/apted/engine.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "common/panic.h"
#include "common/utf8.h"

namespace diff::apted::engine {

namespace {

// Starting minimum for a cell's path cost. An offer wins only by being lower, so real costs have
// to stay below this value for a path to be chosen at all.
constexpr std::int64_t kStrategyStart = 0x1FFFFFFFFFFFFFFF;

std::int64_t signed_of(Index value) { return static_cast<std::int64_t>(value); }

}  // namespace

std::string_view to_string(PathType type) {
  switch (type) {
    case PathType::Left:
      return "Left";
    case PathType::Right:
      return "Right";
    case PathType::Inner:
      return "Inner";
  }
  return "Inner";
}

namespace apted_debug {

// The environment is read once, on the first call, so later changes to the variable have no
// effect. The value itself is not interpreted: APTED_DEBUG=0 switches the output on as well.
bool enabled() {
  static std::once_flag once;
  static bool value = false;
  std::call_once(once, [] {
    const char* raw = std::getenv("APTED_DEBUG");
    value = raw != nullptr && ::common::is_valid_utf8(raw);
  });
  return value;
}

}  // namespace apted_debug

// Index 0 is a virtual root that joins the forest into one tree; real nodes start at 1 in
// preorder. A node held by `side` or without metadata is dropped together with everything below
// it, since its children are never pushed.
AptedIndexer AptedIndexer::build(const code::ASTMetadata& tree, std::span<const NodeId> roots,
                                 const DirectionMap& side) {
  AptedIndexer ix;
  ix.nodes.push_back(0);
  ix.parents.push_back(kNoIndex);
  ix.children.emplace_back();

  // Preorder numbering; an explicit stack keeps deep trees off the call stack.
  std::vector<std::pair<NodeId, Index>> stack;
  // Pushed in reverse so that the first root is popped first; the children below are pushed in
  // reverse for the same reason. This keeps the numbering, and each child list, in document order.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.emplace_back(*it, 0);
  while (!stack.empty()) {
    auto [id, parent] = stack.back();
    stack.pop_back();
    if (side.contains(id)) continue;
    const code::ASTNodeMetadata* record = tree.node_metadata.find(id);
    if (!record) continue;
    Index index = ix.nodes.size();
    ix.nodes.push_back(id);
    ix.parents.push_back(parent);
    ix.children.emplace_back();
    ix.children[parent].push_back(index);
    for (auto c = record->children.rbegin(); c != record->children.rend(); ++c)
      stack.emplace_back(*c, index);
  }

  const Index n = ix.nodes.size();
  ix.node_count = n;
  ix.pre_to_post.assign(n, 0);
  ix.post_to_pre.assign(n, 0);
  {
    std::vector<std::pair<Index, bool>> order{{0, false}};
    Index next = 0;
    while (!order.empty()) {
      auto& [v, expanded] = order.back();
      if (expanded) {
        ix.pre_to_post[v] = next;
        ix.post_to_pre[next] = v;
        ++next;
        order.pop_back();
        continue;
      }
      // `v` and `expanded` refer into the vector, and emplace_back may reallocate it. The flag is
      // therefore set and the index copied before the children are pushed.
      expanded = true;
      Index node = v;
      for (auto c = ix.children[node].rbegin(); c != ix.children[node].rend(); ++c)
        order.emplace_back(*c, false);
    }
  }

  ix.sizes.assign(n, 0);
  ix.left_keyroot_sum.assign(n, 0);
  ix.right_keyroot_sum.assign(n, 0);
  ix.inner_path_cost.assign(n, 0);
  ix.is_leftmost_child.assign(n, 0);
  ix.is_rightmost_child.assign(n, 0);
  std::vector<Index> size_sum(n, 0);
  // Postorder guarantees that the sums of all children are final when their parent adds them up.
  for (Index post = 0; post < n; ++post) {
    Index v = ix.post_to_pre[post];
    const auto& kids = ix.children[v];
    Index size = 1, left = 0, right = 0, sum = 0;
    for (Index c : kids) {
      size += ix.sizes[c];
      left += ix.left_keyroot_sum[c];
      right += ix.right_keyroot_sum[c];
      sum += size_sum[c];
    }
    ix.sizes[v] = size;
    if (kids.empty()) {
      ix.left_keyroot_sum[v] = ix.right_keyroot_sum[v] = size_sum[v] = 1;
    } else {
      // Total size of the subtrees that start a new left path, this node's own included. The first
      // child continues the path, so its own size is taken out again. A node with two leaf
      // children gets 3 + (1 + 1) - 1 = 4: itself plus the second leaf.
      ix.left_keyroot_sum[v] = size + left - ix.sizes[kids.front()];
      ix.right_keyroot_sum[v] = size + right - ix.sizes[kids.back()];
      size_sum[v] = size + sum;
      ix.is_leftmost_child[kids.front()] = 1;
      ix.is_rightmost_child[kids.back()] = 1;
    }
    // size_sum holds the sizes of all subtrees below and including v. With two leaf children that
    // is 3 + 1 + 1 = 5, so the cost becomes 3 * 6 / 2 - 5 = 4; a single leaf gets 1.
    ix.inner_path_cost[v] = size * (size + 3) / 2 - size_sum[v];
  }

  // Both the position and the stored leaf are postorder numbers. The first child comes earlier in
  // postorder, so its entry is already there to be copied.
  ix.post_leftmost_leaf.assign(n, 0);
  for (Index post = 0; post < n; ++post) {
    Index v = ix.post_to_pre[post];
    ix.post_leftmost_leaf[post] =
        ix.children[v].empty() ? post : ix.post_leftmost_leaf[ix.pre_to_post[ix.children[v][0]]];
  }

  ix.pre_to_rev_pre.assign(n, 0);
  ix.rev_pre_to_pre.assign(n, 0);
  for (Index v = 0; v < n; ++v) {
    // Reading the postorder backwards visits a parent first and then its children from right to
    // left, which is the preorder of the mirrored tree.
    ix.pre_to_rev_pre[v] = n - 1 - ix.pre_to_post[v];
    ix.rev_pre_to_pre[ix.pre_to_rev_pre[v]] = v;
  }

  ix.rev_post_rightmost_leaf.assign(n, 0);
  // Mirror image of the leftmost-leaf table: position k stands for preorder node n - 1 - k, so
  // children are again finished before their parent, and the stored leaves use the same mirrored
  // numbers.
  for (Index k = 0; k < n; ++k) {
    Index v = n - 1 - k;
    ix.rev_post_rightmost_leaf[k] =
        ix.children[v].empty() ? k : ix.rev_post_rightmost_leaf[n - 1 - ix.children[v].back()];
  }

  ix.prev_leaf.assign(n, kNoIndex);
  ix.rev_prev_leaf.assign(n, kNoIndex);
  Index last = kNoIndex;
  for (Index v = 0; v < n; ++v) {
    // Stored before `last` is updated, so a leaf points to the leaf before it and not to itself.
    // Nodes up to and including the first leaf keep kNoIndex.
    ix.prev_leaf[v] = last;
    if (ix.children[v].empty()) last = v;
  }
  last = kNoIndex;
  for (Index r = 0; r < n; ++r) {
    ix.rev_prev_leaf[r] = last;
    if (ix.children[ix.rev_pre_to_pre[r]].empty()) last = r;
  }

  for (Index v = 0; v < n; ++v) {
    if (!ix.children[v].empty()) continue;
    ix.leftmost_leaf_children += ix.is_leftmost_child[v];
    ix.rightmost_leaf_children += ix.is_rightmost_child[v];
  }

  ix.delete_sum.assign(n, 0);
  ix.insert_sum.assign(n, 0);
  return ix;
}

// Each real node costs 1 to delete or insert and the virtual root costs nothing, so a sum equals
// the number of real nodes in the subtree. Walking in postorder makes the children's sums
// available first.
void AptedIndexer::fill_subtree_costs(const code::ASTMetadata& tree) {
  for (Index post = 0; post < node_count; ++post) {
    Index v = post_to_pre[post];
    Index cost = 0;
    if (nodes[v] != 0) {
      ::common::check(tree.node_metadata.contains(nodes[v]), "indexed node must have metadata");
      cost = 1;
    }
    for (Index c : children[v]) cost += delete_sum[c];
    delete_sum[v] = insert_sum[v] = cost;
  }
}

namespace {

std::vector<const code::ASTNodeMetadata*> labels_of(const AptedIndexer& index,
                                                    const code::ASTMetadata& tree) {
  std::vector<const code::ASTNodeMetadata*> labels(index.node_count, nullptr);
  for (Index v = 1; v < index.node_count; ++v) {
    labels[v] = tree.node_metadata.find(index.nodes[v]);
    ::common::check(labels[v] != nullptr, "indexed node must have metadata");
  }
  return labels;
}

}  // namespace

EngineCtx::EngineCtx(const AptedIndexer& before_index_, const AptedIndexer& after_index_,
                     const code::ASTMetadata& before_tree, const code::ASTMetadata& after_tree,
                     const std::uint32_t& operator_mask_,
                     const common::resolve::ContainmentCtx* containment_)
    : before_labels(labels_of(before_index_, before_tree)),
      after_labels(labels_of(after_index_, after_tree)),
      before_index(before_index_),
      after_index(after_index_),
      operator_mask(operator_mask_),
      containment(containment_) {
  const Index n1 = before_index.node_count, n2 = after_index.node_count;
  before_keys.resize(n1);
  after_keys.resize(n2);
  if (containment) {
    for (Index v = 1; v < n1; ++v) before_keys[v] = containment->before_key(before_index.nodes[v]);
    for (Index w = 1; w < n2; ++w) after_keys[w] = containment->after_key(after_index.nodes[w]);
  }

  // One interner serves both trees, because ren_by_key below compares a key from one side with a
  // key from the other.
  common::RenInterner interner;
  before_ren_keys.assign(n1, common::RenKey::virtual_root());
  after_ren_keys.assign(n2, common::RenKey::virtual_root());
  for (Index v = 1; v < n1; ++v) before_ren_keys[v] = interner.key(*before_labels[v]);
  for (Index w = 1; w < n2; ++w) after_ren_keys[w] = interner.key(*after_labels[w]);

  common::UnitCostModel model{operator_mask};
  ren_costs = Matrix<std::uint32_t>(n1, n2, 0);
  for (Index v = 0; v < n1; ++v) {
    for (Index w = 0; w < n2; ++w) {
      std::uint64_t cost;
      // The virtual roots may pair only with each other. Any other pairing is priced as
      // impossible, which keeps a real node from being matched to a root that does not exist in
      // the source.
      if (v == 0 || w == 0) {
        cost = v == w ? 0 : common::kRenameImpossible;
      } else {
        cost = model.ren_by_key(before_ren_keys[v], after_ren_keys[w]);
        if (containment) {
          cost = containment->adjust_keyed(before_tree.parents, after_tree.parents,
                                           before_index.nodes[v], after_index.nodes[w],
                                           before_keys[v], after_keys[w], cost);
        }
      }
      ren_costs.at(v, w) = static_cast<std::uint32_t>(cost);
    }
  }
}

// Takes and returns preorder indices; the tables behind it use postorder for the left side and
// mirrored postorder for the right, hence the conversions both ways.
Index pre_to_extreme_leaf(const AptedIndexer& index, bool right, Index node) {
  if (right)
    return index.node_count - 1 - index.rev_post_rightmost_leaf[index.node_count - 1 - node];
  return index.post_to_pre[index.post_leftmost_leaf[index.pre_to_post[node]]];
}

// Appends `root` and then, climbing from `leaf`, the key roots of each subtree that branches off
// the path. `leaf` must lie in the subtree of `root`, or the climb never meets its end. When it is
// the extreme leaf of the chosen side, the collected subtree sizes add up to the matching keyroot
// sum.
void collect_key_roots(const AptedIndexer& index, bool right, Index root, Index leaf,
                       std::vector<Index>& out) {
  out.push_back(root);
  for (Index g = leaf; g != root;) {
    Index p = index.parents[g];
    for (Index c : index.children[p]) {
      if (c != g) collect_key_roots(index, right, c, pre_to_extreme_leaf(index, right, c), out);
    }
    g = p;
  }
}

namespace {

// The strategy's three cost rows of the before nodes still open: created
// when first needed, recycled once the node has passed its costs up.
class CostRows {
 public:
  CostRows(Index before_count, Index after_count) : rows_(before_count), width_(after_count) {}

  struct Rows {
    std::vector<std::int64_t> l, r, i;
  };
  // The returned rows live on the heap behind a pointer, so a reference stays valid while another
  // node's rows are fetched. Both fresh and recycled rows come back zeroed, which the accumulation
  // in compute_strategy relies on.
  Rows& get(Index v) {
    if (!rows_[v]) {
      if (spare_.empty()) {
        rows_[v] = std::make_unique<Rows>();
        rows_[v]->l.assign(width_, 0);
        rows_[v]->r.assign(width_, 0);
        rows_[v]->i.assign(width_, 0);
      } else {
        rows_[v] = std::move(spare_.back());
        spare_.pop_back();
        std::fill(rows_[v]->l.begin(), rows_[v]->l.end(), 0);
        std::fill(rows_[v]->r.begin(), rows_[v]->r.end(), 0);
        std::fill(rows_[v]->i.begin(), rows_[v]->i.end(), 0);
      }
    }
    return *rows_[v];
  }
  void release(Index v) {
    if (rows_[v]) spare_.push_back(std::move(rows_[v]));
  }

 private:
  std::vector<std::unique_ptr<Rows>> rows_;
  std::vector<std::unique_ptr<Rows>> spare_;
  Index width_;
};

template <class T>
Matrix<T> transposed(const Matrix<T>& m) {
  Matrix<T> t(m.cols, m.rows, T{});
  for (std::size_t r = 0; r < m.rows; ++r)
    for (std::size_t c = 0; c < m.cols; ++c) t.at(c, r) = m.at(r, c);
  return t;
}

}  // namespace

// Compares how many leaves would be the first visited child of their parent, and so open its cost
// rows, in each direction: leftmost children when sweeping in postorder, rightmost children when
// sweeping in reverse preorder. A tie goes to the reverse sweep.
bool strategy_sweeps_left(const AptedIndexer& before_index) {
  return before_index.leftmost_leaf_children < before_index.rightmost_leaf_children;
}

// Returns one path id per subtree pair. Negative ids mean a left path, positive ones a right or
// inner path, and leaves of the after tree are shifted by n1 so that one number also names the
// tree. With n1 = 10, w = 4 and three nodes below and including w, its right path is 4 + 3 + 10 =
// 17, which gted decodes to leaf 6 of the after tree.
StrategyMatrix compute_strategy(const EngineCtx& ctx) {
  const AptedIndexer& b = ctx.before_index;
  const AptedIndexer& a = ctx.after_index;
  const Index n1 = b.node_count, n2 = a.node_count;
  const bool left_variant = strategy_sweeps_left(b);

  StrategyMatrix strategy(n1, n2, 0);
  CostRows rows(n1, n2);
  std::vector<std::int64_t> cost2_l(n2), cost2_r(n2), cost2_i(n2), path2(n2);
  // Raw rows: the compiler cannot tell the tables apart, so indexing
  // through the vectors would reload every base on each cell.
  std::int32_t* const strategy_cells = strategy.cells.data();
  std::int64_t* const c2l = cost2_l.data();
  std::int64_t* const c2r = cost2_r.data();
  std::int64_t* const c2i = cost2_i.data();
  std::int64_t* const p2 = path2.data();
  const Index* const a_post_to_pre = a.post_to_pre.data();
  const Index* const a_sizes = a.sizes.data();
  const Index* const a_parents = a.parents.data();
  const Index* const a_left_kr = a.left_keyroot_sum.data();
  const Index* const a_right_kr = a.right_keyroot_sum.data();
  const Index* const a_inner = a.inner_path_cost.data();
  const std::uint8_t* const a_leftmost_child = a.is_leftmost_child.data();
  const std::uint8_t* const a_rightmost_child = a.is_rightmost_child.data();
  const std::int64_t n1s = signed_of(n1);

  for (Index step = 0; step < n1; ++step) {
    // Both orders reach every child before its parent. They differ in which sibling comes last:
    // the rightmost one in postorder, the leftmost one in descending preorder.
    const Index v = left_variant ? b.post_to_pre[step] : n1 - 1 - step;
    const std::int64_t size_v = signed_of(b.sizes[v]);
    std::int32_t* const sv = strategy_cells + v * n2;
    if (b.is_leaf(v)) {
      rows.get(v);
      // Until v itself is swept, its strategy row holds the end leaf of its best inner path rather
      // than path ids. For a leaf that path ends at the leaf itself.
      for (Index w = 0; w < n2; ++w) sv[w] = static_cast<std::int32_t>(v);
    }
    CostRows::Rows& rv = rows.get(v);
    const Index p = b.parents[v];
    CostRows::Rows* rp = p == kNoIndex ? nullptr : &rows.get(p);
    std::int32_t* const sp = p == kNoIndex ? nullptr : strategy_cells + p * n2;
    const std::int64_t* const rvl = rv.l.data();
    const std::int64_t* const rvr = rv.r.data();
    const std::int64_t* const rvi = rv.i.data();
    std::int64_t* const rpl = rp ? rp->l.data() : nullptr;
    std::int64_t* const rpr = rp ? rp->r.data() : nullptr;
    std::int64_t* const rpi = rp ? rp->i.data() : nullptr;
    const bool v_leftmost_child = b.is_leftmost_child[v] != 0;
    const bool v_rightmost_child = b.is_rightmost_child[v] != 0;
    std::fill(cost2_l.begin(), cost2_l.end(), 0);
    std::fill(cost2_r.begin(), cost2_r.end(), 0);
    std::fill(cost2_i.begin(), cost2_i.end(), 0);
    std::fill(path2.begin(), path2.end(), 0);
    const std::int64_t v_leftmost = signed_of(b.leftmost_leaf(v));
    const std::int64_t kr_l_v = signed_of(b.left_keyroot_sum[v]);
    const std::int64_t kr_r_v = signed_of(b.right_keyroot_sum[v]);
    const std::int64_t inner_v = signed_of(b.inner_path_cost[v]);

    for (Index inner_step = 0; inner_step < n2; ++inner_step) {
      const Index w = left_variant ? a_post_to_pre[inner_step] : n2 - 1 - inner_step;
      const std::int64_t size_w = signed_of(a_sizes[w]);
      if (size_w == 1) {
        c2l[w] = c2r[w] = c2i[w] = 0;
        p2[w] = signed_of(w);
      }
      std::int64_t best, path = -1;
      // With a single node on one side there is nothing to decompose. The path stays -1, which
      // gted never decodes because it returns early for such pairs.
      if (size_v <= 1 || size_w <= 1) {
        best = std::max(size_v, size_w);
      } else {
        best = kStrategyStart;
        auto offer = [&](std::int64_t cost, std::int64_t id) {
          // The strict comparison lets the earlier offer win a tie, so the order of the calls
          // below decides between equally cheap paths.
          if (cost < best) {
            best = cost;
            path = id;
          }
        };
        // Each offer adds the work along the path itself, one subtree's size times the other's
        // path sum, to the cost already gathered for the subtrees that hang off the path.
        offer(size_v * signed_of(a_left_kr[w]) + rvl[w], -(v_leftmost + 1));
        offer(size_v * signed_of(a_right_kr[w]) + rvr[w], signed_of(v) + size_v);
        if (ctx.inner_paths) offer(size_v * signed_of(a_inner[w]) + rvi[w], std::int64_t{sv[w]} + 1);
        offer(size_w * kr_l_v + c2l[w], -(signed_of(a.leftmost_leaf(w)) + n1s + 1));
        offer(size_w * kr_r_v + c2r[w], signed_of(w) + size_w + n1s);
        if (ctx.inner_paths) offer(size_w * inner_v + c2i[w], p2[w] + n1s + 1);
      }

      if (rp) {
        // While children are still coming in, one row of the parent serves as the plain sum of
        // their best costs: the right row in the postorder sweep, the left row in the other.
        rpr[w] += left_variant ? best : 0;
        rpl[w] += left_variant ? 0 : best;
        // What is saved if the inner path runs through this child: its own cost drops out and only
        // the remainder below it is paid. The lowest value wins and brings its end leaf along.
        std::int64_t t = rvi[w] - best;
        if (t < rpi[w]) {
          rpi[w] = t;
          sp[w] = sv[w];
        }
        if (left_variant) {
          // The last sibling completes the sum. Suppose two children cost 5 and 7 with inner
          // remainders 2 and 4: the lowest difference is -3, the sum 12, and the inner cost 9,
          // which is 2 + 7. Only then may the sum become the right-path cost, by swapping the last
          // child's 7 for its right remainder.
          if (v_rightmost_child) {
            rpi[w] += rpr[w];
            rpr[w] += rvr[w] - best;
          }
          // The path continues through the leftmost child, which adds just its remainder; the
          // other children are solved as whole subtrees.
          rpl[w] += v_leftmost_child ? rvl[w] : best;
        } else {
          if (v_leftmost_child) {
            rpi[w] += rpl[w];
            rpl[w] += rvl[w] - best;
          }
          rpr[w] += v_rightmost_child ? rvr[w] : best;
        }
      }

      // The same accumulation for the after tree, with v fixed. These arrays are cleared for every
      // v, whereas the before rows live until their node has been swept.
      const Index q = a_parents[w];
      if (q != kNoIndex) {
        if (left_variant)
          c2r[q] += best;
        else
          c2l[q] += best;
        std::int64_t t = c2i[w] - best;
        if (t < c2i[q]) {
          c2i[q] = t;
          p2[q] = p2[w];
        }
        if (left_variant) {
          if (a_rightmost_child[w]) {
            c2i[q] += c2r[q];
            c2r[q] += c2r[w] - best;
          }
          c2l[q] += a_leftmost_child[w] ? c2l[w] : best;
        } else {
          if (a_leftmost_child[w]) {
            c2i[q] += c2l[q];
            c2l[q] += c2l[w] - best;
          }
          c2r[q] += a_rightmost_child[w] ? c2r[w] : best;
        }
      }
      // Must come last: the inner offer and the copy into the parent's row above still need the
      // leaf that this cell held.
      sv[w] = static_cast<std::int32_t>(path);
    }
    rows.release(v);
  }
  return strategy;
}

// Solves all subtree pairs below v and w that the chosen paths lead to. `offset` is the before
// tree's node count, the same shift that the path ids were built with.
void gted(EngineCtx& ctx, DeltaMatrix& delta, const StrategyMatrix& strategy, Index offset,
          Index v, Index w) {
  const AptedIndexer& b = ctx.before_index;
  const AptedIndexer& a = ctx.after_index;
  // Virtual roots have no distance of their own, so they are replaced by their children. Starting
  // from (0, 0) this reaches each pair of top-level subtrees.
  if (v == 0) {
    for (Index c : b.children[0]) gted(ctx, delta, strategy, offset, c, w);
    return;
  }
  if (w == 0) {
    for (Index c : a.children[0]) gted(ctx, delta, strategy, offset, v, c);
    return;
  }
  // Pairs with a leaf on either side were filled in by run_apted before the recursion began.
  if (b.sizes[v] < 2 || a.sizes[w] < 2) return;

  const std::int64_t id = strategy.at(v, w);
  // Undoes the encoding: -6 becomes leaf 5 of a left path, and 6 becomes leaf 5 of a right or
  // inner one.
  Index leaf = static_cast<Index>(id < 0 ? -id - 1 : id - 1);
  const bool in_before = leaf < offset;
  if (!in_before) leaf -= offset;
  const AptedIndexer& tree = in_before ? b : a;
  const Index root = in_before ? v : w;
  PathType type = PathType::Left;
  // An inner path that happens to end at the rightmost leaf is the right path, and is run as such.
  if (id > 0) type = leaf == tree.rightmost_leaf(root) ? PathType::Right : PathType::Inner;

  // Climbs from the leaf to the root and first solves every subtree beside the path against the
  // whole other subtree. The path itself follows only after this loop. Ancestors have smaller
  // preorder numbers, so a parent below `root` means the climb has left the subtree.
  for (Index g = leaf;;) {
    Index p = tree.parents[g];
    if (p == kNoIndex || p < root) break;
    for (Index m : tree.children[p]) {
      if (m == g) continue;
      if (in_before)
        gted(ctx, delta, strategy, offset, m, w);
      else
        gted(ctx, delta, strategy, offset, v, m);
    }
    g = p;
  }

  if (apted_debug::enabled()) {
    fmt::print(stderr, "gted {}-path: current1={} current2={} type={} path_id={}\n",
               in_before ? "T1" : "T2", v, w, to_string(type), leaf);
  }
  // From here on, f is the tree that holds the path and g the other one, whichever side they came
  // from.
  const Index f_root = in_before ? v : w, g_root = in_before ? w : v;
  if (type == PathType::Inner)
    spf_a(ctx, delta, in_before, f_root, g_root, leaf);
  else
    spf_path(ctx, delta, type == PathType::Right, in_before, f_root, g_root);
}

DeltaMatrix run_apted(EngineCtx& ctx) {
  const AptedIndexer& b = ctx.before_index;
  const AptedIndexer& a = ctx.after_index;
  const Index n1 = b.node_count, n2 = a.node_count;
  StrategyMatrix strategy = compute_strategy(ctx);

  DeltaMatrix delta(n1, n2, -1);
  if (n2 >= 2) {
    for (Index v = 1; v < n1; ++v) {
      for (Index w = 1; w < n2; ++w) {
        // A cell leaves out the two subtree roots and counts only what lies below them. A leaf
        // against a subtree of four nodes therefore costs 4 - 1 = 3 insertions, and two leaves
        // cost 0.
        bool v_leaf = b.is_leaf(v), w_leaf = a.is_leaf(w);
        if (v_leaf && w_leaf)
          delta.at(v, w) = 0;
        else if (v_leaf)
          delta.at(v, w) = static_cast<std::int32_t>(a.insert_sum[w] - 1);
        else if (w_leaf)
          delta.at(v, w) = static_cast<std::int32_t>(b.delete_sum[v] - 1);
      }
    }
  }
  // Taken after the leaf cells are filled, so that the transposed table starts with them too.
  ctx.ren_costs_t = transposed(ctx.ren_costs);
  ctx.delta_t = transposed(delta);
  gted(ctx, delta, strategy, n1, 0, 0);
  return delta;
}

Matrix<std::uint64_t> compute_delta(
    std::size_t before_count, std::size_t after_count, const code::ASTMetadata& before_tree,
    const code::ASTMetadata& after_tree, const std::uint32_t& operator_mask,
    std::span<const NodeId> before_roots, std::span<const NodeId> after_roots,
    const DirectionMap& before_to_after, const DirectionMap& after_to_before,
    const common::resolve::ContainmentCtx* containment, EngineStats* stats,
    Matrix<std::uint32_t>* ren_costs) {
  // Never smaller than one by one, even for an empty side, in which case the only content is
  // kUnset.
  Matrix<std::uint64_t> result(std::max<std::size_t>(before_count, 1),
                               std::max<std::size_t>(after_count, 1), kUnset);
  if (before_count == 0 || after_count == 0) return result;

  AptedIndexer before_index = AptedIndexer::build(before_tree, before_roots, before_to_after);
  AptedIndexer after_index = AptedIndexer::build(after_tree, after_roots, after_to_before);
  ::common::check(
      before_index.node_count == before_count + 1 && after_index.node_count == after_count + 1,
      "engine and caller index different forests");
  before_index.fill_subtree_costs(before_tree);
  after_index.fill_subtree_costs(after_tree);

  EngineCtx ctx(before_index, after_index, before_tree, after_tree, operator_mask, containment);
  DeltaMatrix delta = run_apted(ctx);
  for (Index i = 1; i < before_index.node_count; ++i) {
    for (Index j = 1; j < after_index.node_count; ++j) {
      const std::int32_t cell = delta.at(i, j);
      // The shift by one drops the virtual roots. Cells of 0 are not copied, so in the result they
      // look the same as cells that were never computed: both read kUnset.
      if (cell > 0) result.at(i - 1, j - 1) = static_cast<std::uint64_t>(cell);
    }
  }
  if (stats) *stats = ctx.stats;
  // Moved out as the last use of the context. Unlike the result, this matrix keeps row and column
  // 0 for the virtual roots, so its indices are one higher for the same nodes.
  if (ren_costs) *ren_costs = std::move(ctx.ren_costs);
  return result;
}

}  // namespace diff::apted::engine
