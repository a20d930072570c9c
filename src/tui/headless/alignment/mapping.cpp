/*
 * Turns a node mapping between two syntax trees into a class for every line and a list of rows to
 * set side by side. Nodes are handled as preorder indices, so a subtree is the index range from
 * its root up to subtree_end. node_lines looks up partners in both directions, weighs each pair by
 * the matches inside it, and then anchors, from the roots down, pairs that do not cross. Leaves
 * are classed last: an anchored leaf is matched in place, while one with a partner but no anchor
 * has moved.
 */
#include "tui/headless/alignment/mapping.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <tuple>

#include "code/metadata.h"
#include "common/panic.h"
#include "common/thread.h"
#include "diff/parallel_sides.h"
#include "tui/headless/alignment/span_chain.h"

namespace tui::headless::alignment::mapping {

namespace {

// A final line feed opens one more, empty row: "a\n" has 2 lines. Empty text has 1, so node_lines
// never classifies zero lines.
std::size_t line_count(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// A node's last row, not counting a row it only reaches at column 0.
std::size_t last_row(TSNode node) {
  const TSPoint start = ts_node_start_point(node);
  const TSPoint end = ts_node_end_point(node);
  if (end.column == 0 && end.row > start.row) return end.row - 1;
  return end.row;
}

// Fenwick tree of counts over after indices.
class Counts {
 public:
  explicit Counts(std::size_t size) : tree_(size + 1, 0) {}
  void add(std::size_t position) {
    // Slots are 1-based, and i & (~i + 1) is the lowest set bit of i. Position 4 thus raises slots
    // 5, 6, 8 and so on, the ones whose ranges cover it.
    for (std::size_t i = position + 1; i < tree_.size(); i += i & (~i + 1)) ++tree_[i];
  }
  // Entries at positions [0, end).
  std::int64_t prefix(std::size_t end) const {
    std::int64_t sum = 0;
    // Removing the lowest set bit walks back over disjoint ranges: an end of 6 sums slots 6 and 4.
    for (std::size_t i = std::min(end, tree_.size() - 1); i > 0; i -= i & (~i + 1)) sum += tree_[i];
    return sum;
  }

 private:
  std::vector<std::int64_t> tree_;
};

// Puts the before index in the high 32 bits, so distinct pairs cannot share a key as long as Index
// stays 32 bits wide.
std::uint64_t pair_key(Index before, Index after) {
  return (static_cast<std::uint64_t>(before) << 32) | after;
}

// Per matched pair (b, a): the before nodes in b's subtree whose partner
// lies in a's subtree.
absl::flat_hash_map<std::uint64_t, std::uint64_t> weights(
    const Indexed& before, const Indexed& after, std::span<const Index> before_partners,
    std::span<const std::pair<Index, Index>> pairs) {
  const std::size_t n = before.nodes.size();
  // Each pair is queried twice during one sweep over the before nodes, when its subtree starts and
  // when it ends. Ends can equal n, hence the extra slot.
  std::vector<std::vector<std::size_t>> starts(n + 1), ends(n + 1);
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    starts[pairs[p].first].push_back(p);
    ends[before.subtree_end[pairs[p].first]].push_back(p);
  }
  std::vector<std::int64_t> weight(pairs.size(), 0);
  Counts counts(after.nodes.size());
  auto inside = [&](std::size_t p) {
    const Index a = pairs[p].second;
    return counts.prefix(after.subtree_end[a]) - counts.prefix(a);
  };
  // At step i the tree holds the partners of nodes 0 to i - 1, so both queries must run before
  // node i is added. The difference of the two is what b's own range contributed, b included: a
  // leaf matched to a leaf at index 3 is subtracted at 3, added at 4, and weighs 1.
  for (std::size_t i = 0; i <= n; ++i) {
    for (std::size_t p : starts[i]) weight[p] -= inside(p);
    for (std::size_t p : ends[i]) weight[p] += inside(p);
    if (i < n && before_partners[i] != kNoNode) counts.add(before_partners[i]);
  }
  absl::flat_hash_map<std::uint64_t, std::uint64_t> out;
  out.reserve(pairs.size());
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    common::check(weight[p] >= 0, "a count");
    out.emplace(pair_key(pairs[p].first, pairs[p].second), static_cast<std::uint64_t>(weight[p]));
  }
  return out;
}

struct Anchors {
  std::vector<Index> before;
  std::vector<Index> after;
};

// Fixes which pairs count as in place. Starting from the two roots, which are anchored whether or
// not they are mapped, it gathers the topmost matched pairs inside the current pair, keeps the
// heaviest chain that does not cross, and descends into each chosen pair. Chosen subtrees are
// disjoint on both sides, so a node is anchored at most once.
Anchors anchor(const Indexed& before, const Indexed& after, std::span<const Index> before_partners,
               std::span<const Index> after_partners,
               const absl::flat_hash_map<std::uint64_t, std::uint64_t>& weight) {
  Anchors anchors{std::vector<Index>(before.nodes.size(), kNoNode),
                  std::vector<Index>(after.nodes.size(), kNoNode)};
  if (before.nodes.empty() || after.nodes.empty()) return anchors;
  auto weight_of = [&](Index b, Index a) {
    auto it = weight.find(pair_key(b, a));
    return it == weight.end() ? std::uint64_t{0} : it->second;
  };
  std::vector<std::pair<Index, Index>> stack = {{0, 0}};
  std::vector<std::tuple<Index, Index, std::uint64_t>> candidates;
  std::vector<Span> spans;
  while (!stack.empty()) {
    const auto [b, a] = stack.back();
    stack.pop_back();
    anchors.before[b] = a;
    anchors.after[a] = b;
    const Index b_end = before.subtree_end[b];
    const Index a_end = after.subtree_end[a];
    candidates.clear();
    for (Index v = b + 1; v < b_end;) {
      const Index p = before_partners[v];
      // The partner must lie strictly inside a's subtree. On a hit the whole subtree is skipped,
      // since deeper matches are considered once this pair is popped; otherwise the search goes on
      // into the children.
      if (p != kNoNode && a < p && p < a_end) {
        candidates.emplace_back(v, p, weight_of(v, p));
        v = before.subtree_end[v];
      } else {
        ++v;
      }
    }
    // The same search from the after side finds pairs whose topmost node shows up only there.
    // Pairs found from both sides are dropped as duplicates below.
    for (Index v = a + 1; v < a_end;) {
      const Index p = after_partners[v];
      if (p != kNoNode && b < p && p < b_end) {
        candidates.emplace_back(p, v, weight_of(p, v));
        v = after.subtree_end[v];
      } else {
        ++v;
      }
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end(),
                                 [](const auto& x, const auto& y) {
                                   return std::get<0>(x) == std::get<0>(y) &&
                                          std::get<1>(x) == std::get<1>(y);
                                 }),
                     candidates.end());
    // Spans are built in candidate order, so the indices that best_span_chain returns also index
    // candidates.
    spans.clear();
    for (const auto& [cb, ca, w] : candidates) {
      spans.push_back({cb, before.subtree_end[cb], ca, after.subtree_end[ca], w});
    }
    for (std::size_t chosen : best_span_chain(spans)) {
      stack.emplace_back(std::get<0>(candidates[chosen]), std::get<1>(candidates[chosen]));
    }
  }
  return anchors;
}

}  // namespace

std::optional<Index> Indexed::find(code::NodeId id) const {
  const TSNode* node = table ? table->find(id) : nullptr;
  if (!node) return std::nullopt;
  // The subtraction is valid only while `nodes` views the storage that the table's pointers lead
  // into.
  return static_cast<Index>(node - nodes.data());
}

Indexed indexed(const code::Code& code) {
  Indexed side;
  if (!code.tree) return side;
  // The metadata walked the tree already: its node table and subtree sizes
  // are this preorder.
  const code::metadata::MetadataRef meta = code::metadata::metadata_of(code);
  // Metadata without a node table, or whose root is not this tree's root, gives an empty side, and
  // then nothing on it can be matched.
  if (!meta->nodes || meta->root() != code::node_id(code.tree.root_node())) return side;
  // kNoNode is the largest Index and must never be a real one.
  common::check(meta->node_count() < kNoNode, "fewer than 2^32 nodes");
  side.table = meta->nodes;
  side.nodes = side.table->values();
  side.subtree_end.resize(side.nodes.size());
  // Sizes include the node itself, so a leaf at index 2 ends at 3.
  for (Index i = 0; i < side.subtree_end.size(); ++i) side.subtree_end[i] = i + meta->subtree_sizes.by_preorder(i);
  return side;
}

Trees Trees::of(const code::Code& before, const code::Code& after) {
  auto [b, a] = diff::parallel_sides(
      before.text.size(), after.text.size(), [&] { return indexed(before); },
      [&] { return indexed(after); });
  return Trees{std::move(b), std::move(a)};
}

std::vector<Index> partners(std::span<const TSNode> nodes, const diff::DirectionMap& map,
                            const Indexed& other) {
  std::vector<Index> out(nodes.size(), kNoNode);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const std::optional<code::NodeId> partner = map.get(code::node_id(nodes[i]));
    // An id of 0 is treated like a missing mapping, and an id that the other tree does not hold
    // also leaves kNoNode.
    if (!partner || *partner == 0) continue;
    if (const std::optional<Index> at = other.find(*partner)) out[i] = *at;
  }
  return out;
}

Classified classify(const Indexed& side, std::span<const Index> side_partners,
                    const Indexed& other, std::span<const Index> anchors, std::size_t lines) {
  Classified out;
  out.classes.assign(lines, Blank{});
  if (lines == 0) return out;
  for (std::size_t i = 0; i < side.nodes.size(); ++i) {
    // Only leaves are classed; an inner node would spread its class over every row it spans.
    if (side.subtree_end[i] != i + 1) continue;
    const TSNode leaf = side.nodes[i];
    // A zero-width leaf, such as a token the parser inserted as missing, covers no text and must
    // not mark a line.
    if (ts_node_start_byte(leaf) == ts_node_end_byte(leaf)) continue;
    const std::size_t first = ts_node_start_point(leaf).row;
    const std::size_t last = last_row(leaf);
    LineClass cls = Unmatched{};
    if (anchors[i] != kNoNode) {
      cls = Matched{};
      const TSNode there = other.nodes[anchors[i]];
      const std::size_t there_first = ts_node_start_point(there).row;
      const std::size_t there_last = last_row(there);
      out.pairs.emplace_back(first, there_first);
      // A multi-line leaf such as a block comment keeps its edited inner
      // lines beside each other when both sides span as many lines; the row
      // aligner would only pair the identical ones.
      if (last - first == there_last - there_first) {
        for (std::size_t k = 1; first + k < last; ++k) out.pairs.emplace_back(first + k, there_first + k);
      }
      // Skipped when the leaf sits on one row on both sides, as the first pair already covers it
      // and would be counted twice. A comment on rows 0 to 2 that became rows 0 to 3 gives (0, 0)
      // and (2, 3).
      if (first != last || there_first != there_last) out.pairs.emplace_back(last, there_last);
    } else if (side_partners[i] != kNoNode) {
      cls = Moved{ts_node_start_point(other.nodes[side_partners[i]]).row};
    }
    for (std::size_t row = first; row <= std::min(last, lines - 1); ++row) {
      // A lower variant index is a stronger class, so the order of LineClass matters here. Equal
      // classes do not overwrite: the first moved leaf on a row decides its other_row.
      if (cls.index() < out.classes[row].index()) out.classes[row] = cls;
    }
  }
  return out;
}

NodeLines node_lines(const Trees& trees, std::string_view before_text, std::string_view after_text,
                     const diff::ASTDiff& diff) {
  auto before_partners_of = [&] {
    return partners(trees.before.nodes, diff.before_to_after, trees.after);
  };
  auto after_partners_of = [&] {
    return partners(trees.after.nodes, diff.after_to_before, trees.before);
  };
  const auto [before_partners, after_partners] = diff::parallel_sides(
      before_text.size(), after_text.size(), before_partners_of, after_partners_of);

  std::vector<std::pair<Index, Index>> pairs;
  for (std::size_t b = 0; b < before_partners.size(); ++b) {
    if (before_partners[b] != kNoNode) pairs.emplace_back(static_cast<Index>(b), before_partners[b]);
  }
  for (std::size_t a = 0; a < after_partners.size(); ++a) {
    const Index p = after_partners[a];
    // Adds a pair from the after side only where the before direction does not already hold it, so
    // that each pair is weighed once.
    if (p != kNoNode && before_partners[p] != a) pairs.emplace_back(p, static_cast<Index>(a));
  }
  const auto weight = weights(trees.before, trees.after, before_partners, pairs);
  const Anchors anchors = anchor(trees.before, trees.after, before_partners, after_partners, weight);

  const std::size_t before_lines = line_count(before_text);
  const std::size_t after_lines = line_count(after_text);
  auto classify_before = [&] {
    return classify(trees.before, before_partners, trees.after, anchors.before, before_lines);
  };
  auto classify_after = [&] {
    return classify(trees.after, after_partners, trees.before, anchors.after, after_lines);
  };
  auto [before, after] =
      diff::parallel_sides(before_text.size(), after_text.size(), classify_before, classify_after);

  std::vector<std::pair<std::size_t, std::size_t>> rows = std::move(before.pairs);
  // The after side lists its own row first, so its pairs are swapped into (before, after) order.
  for (const auto& [here, there] : after.pairs) rows.emplace_back(there, here);
  std::sort(rows.begin(), rows.end());
  NodeLines out;
  for (const auto& row : rows) {
    // Sorting has put equal pairs next to each other. A leaf anchored on both sides is reported by
    // each, so a one-row "int x;" with three leaves ends with a support of 6.
    if (!out.line_pairs.empty() && out.line_pairs.back().before_row == row.first &&
        out.line_pairs.back().after_row == row.second) {
      ++out.line_pairs.back().support;
    } else {
      out.line_pairs.push_back({row.first, row.second, 1});
    }
  }
  out.before_classes = std::move(before.classes);
  out.after_classes = std::move(after.classes);
  return out;
}

}  // namespace tui::headless::alignment::mapping
