// A Zhang-Shasha style oracle written straight from the definition of the
// ordered forest edit distance: the rightmost roots of two forests are
// deleted, inserted or matched, memoised over postorder ranges.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "code/metadata.h"

namespace diff::apted::testing {

// A forest in postorder: node ids and the position of each node's leftmost
// leaf.
struct PostorderForest {
  std::vector<code::NodeId> ids;
  std::vector<int> leftmost;

  static PostorderForest of(const code::ASTMetadata& tree, const std::vector<code::NodeId>& roots) {
    PostorderForest f;
    std::function<int(code::NodeId)> walk = [&](code::NodeId id) {
      int first = -1;
      for (code::NodeId c : tree.node_metadata.at(id).children) {
        int l = walk(c);
        if (first < 0) first = l;
      }
      int pos = static_cast<int>(f.ids.size());
      f.ids.push_back(id);
      f.leftmost.push_back(first < 0 ? pos : first);
      return first < 0 ? pos : first;
    };
    for (code::NodeId r : roots) walk(r);
    return f;
  }
  int size() const { return static_cast<int>(ids.size()); }
};

class ForestDistance {
 public:
  using Ren = std::function<std::int64_t(code::NodeId, code::NodeId)>;

  ForestDistance(const PostorderForest& f, const PostorderForest& g, Ren ren)
      : f_(f),
        g_(g),
        ren_(std::move(ren)),
        n_(f.size() + 1),
        m_(g.size() + 1),
        memo_(static_cast<std::size_t>(n_ * n_ * m_ * m_), -1) {}

  // Distance between the postorder ranges [a, b) of F and [c, d) of G.
  std::int64_t between(int a, int b, int c, int d) {
    if (a == b) return d - c;
    if (c == d) return b - a;
    std::int64_t& slot = memo_[static_cast<std::size_t>(((a * n_ + b) * m_ + c) * m_ + d)];
    if (slot >= 0) return slot;
    const int v = b - 1, w = d - 1;
    const int lv = f_.leftmost[v], lw = g_.leftmost[w];
    std::int64_t best = between(a, b - 1, c, d) + 1;
    best = std::min(best, between(a, b, c, d - 1) + 1);
    best =
        std::min(best, between(a, lv, c, lw) + between(lv, v, lw, w) + ren_(f_.ids[v], g_.ids[w]));
    slot = best;
    return best;
  }
  std::int64_t total() { return between(0, f_.size(), 0, g_.size()); }
  // The distance between the children of F's node at x and G's at y.
  std::int64_t children(int x, int y) { return between(f_.leftmost[x], x, g_.leftmost[y], y); }

 private:
  const PostorderForest& f_;
  const PostorderForest& g_;
  Ren ren_;
  int n_, m_;
  std::vector<std::int64_t> memo_;
};

}  // namespace diff::apted::testing
