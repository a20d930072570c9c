/*
 * Re-pairs elements that changed places under a paired parent. solve first regroups updated leaves
 * by text, then looks at matched parents whose named children are a permutation of each other and
 * pairs those children, their punctuation and their descendants. Both steps collect their work
 * from the diff before changing it and handle it in preorder, so the result does not depend on
 * hash map order. Each clears old links before adding new ones, and the second step clears nothing
 * until both sides have passed its checks.
 */
#include "diff/solve_permuted_leaves.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <tuple>

#include <absl/container/flat_hash_map.h>

#include "common/utf8.h"
#include "diff/nodes_pairing.h"

namespace diff::solve_permuted_leaves {

namespace {

using code::NodeId;

// Stands in for a missing preorder index, so that nodes without one sort behind the others instead
// of failing.
constexpr std::uint32_t kLast = std::numeric_limits<std::uint32_t>::max();

std::uint32_t preorder(const code::ASTMetadata& meta, NodeId id) {
  return meta.preorder_of(id).value_or(kLast);
}

std::string_view leaf_text(const code::ASTMetadata& meta, NodeId id) {
  const code::ASTNodeMetadata* record = meta.node_metadata.find(id);
  return record ? record->text : std::string_view();
}

bool is_leaf(const code::ASTNodeMetadata* record) { return record && record->children.empty(); }

// Expects updated leaf pairs of one kind under one pair of parents. Texts that occur exactly once
// on each side act as anchors and are paired first; the remaining leaves are paired in preorder.
// Texts a, b, c against c, b, d anchor b and c, which leaves a to be an update of d.
void repair_group(const Sides& sides, std::vector<std::pair<NodeId, NodeId>>& pairs, ASTDiff& diff) {
  std::vector<NodeId> bs, as;
  for (auto [b, a] : pairs) {
    bs.push_back(b);
    as.push_back(a);
  }
  std::sort(bs.begin(), bs.end(),
            [&](NodeId x, NodeId y) { return preorder(sides.before_meta, x) < preorder(sides.before_meta, y); });
  std::sort(as.begin(), as.end(),
            [&](NodeId x, NodeId y) { return preorder(sides.after_meta, x) < preorder(sides.after_meta, y); });
  const std::size_t n = bs.size();
  std::vector<std::string_view> bt(n), at(n);
  for (std::size_t i = 0; i < n; ++i) {
    bt[i] = leaf_text(sides.before_meta, bs[i]);
    at[i] = leaf_text(sides.after_meta, as[i]);
  }
  // A text on each side: how often it occurs before, and where it first
  // occurs after and how often.
  struct Seen {
    std::size_t before = 0, after = 0, first_after = 0;
  };
  absl::flat_hash_map<std::string_view, Seen> seen;
  for (std::size_t i = 0; i < n; ++i) ++seen[bt[i]].before;
  for (std::size_t j = 0; j < n; ++j) {
    // Texts found only after are not counted, as they can never anchor a leaf from before.
    auto found = seen.find(at[j]);
    if (found == seen.end()) continue;
    if (found->second.after++ == 0) found->second.first_after = j;
  }
  std::vector<std::pair<std::size_t, std::size_t>> moves;
  std::vector<bool> moved_from(n, false), moved_to(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    const Seen& text = seen.at(bt[i]);
    // A repeated text gives no unique partner. With one occurrence on each side, first_after is
    // the only place, so two moves cannot claim the same j.
    if (text.before != 1 || text.after != 1) continue;
    const std::size_t j = text.first_after;
    moves.emplace_back(i, j);
    moved_from[i] = moved_to[j] = true;
  }
  // Without an anchor the old pairs are as good as new ones; returning here leaves the diff
  // untouched.
  if (moves.empty()) return;
  // All old links go before any new one is added. A leaf's new partner usually belonged to another
  // pair of the group, so erasing pair by pair in between would wipe links just made.
  for (auto [b, a] : pairs) {
    diff.mappings.erase(code::NodePair{b, a});
    diff.before_to_after.erase(b);
    diff.after_to_before.erase(a);
  }
  const ASTMapping identical{MappingOrigin::Tag::PermutedLeaves, 0, MappingKind::Identical};
  const ASTMapping updated{MappingOrigin::Tag::PermutedLeaves, 1, MappingKind::Update};
  for (auto [i, j] : moves) diff.add_mapping(bs[i], as[j], identical);
  // Each move takes one leaf from both sides, so equally many are left over on each. Texts a, a, x
  // against x, a, a anchor x, and the two a's then pair in order as identical.
  std::size_t j = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (moved_from[i]) continue;
    while (j < n && moved_to[j]) ++j;
    if (j == n) break;
    diff.add_mapping(bs[i], as[j], bt[i] == at[j] ? identical : updated);
    ++j;
  }
}

// A node's children parted into named and anonymous ones, each list in child order; named and
// named_at run in parallel, as do anonymous and anonymous_texts.
struct Split {
  std::vector<TSNode> named;
  std::vector<std::size_t> named_at;  // each named child's place among all children
  std::vector<TSNode> anonymous;
  std::vector<std::string_view> anonymous_texts;
};

Split split_children(const std::vector<TSNode>& children, std::string_view source) {
  Split out;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const TSNode child = children[i];
    if (ts_node_is_named(child)) {
      out.named.push_back(child);
      out.named_at.push_back(i);
    } else {
      out.anonymous.push_back(child);
      out.anonymous_texts.push_back(node_text(child, source));
    }
  }
  return out;
}

// Delimiters (first and last child, when both are anonymous) and the
// anonymous children between them.
std::pair<std::vector<TSNode>, std::vector<TSNode>> punctuation(const std::vector<TSNode>& children) {
  std::vector<TSNode> delimiters, separators;
  // In ( a , b ) the brackets are delimiters and the comma a separator. In a bare x , y the ends
  // are named, so there are no delimiters and the comma is again a separator.
  const bool delimited = children.size() >= 2 && !ts_node_is_named(children.front()) &&
                         !ts_node_is_named(children.back());
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (ts_node_is_named(children[i])) continue;
    if (delimited && (i == 0 || i + 1 == children.size()))
      delimiters.push_back(children[i]);
    else
      separators.push_back(children[i]);
  }
  return {delimiters, separators};
}

bool same_token(TSNode x, TSNode y, std::string_view xs, std::string_view ys) {
  // Wrapping one type in a string_view makes the comparison go by characters; two plain char
  // pointers would be compared by address.
  return std::string_view(ts_node_type(x)) == ts_node_type(y) && node_text(x, xs) == node_text(y, ys);
}

// The sibling after children[at]. The runtime's own search starts from the
// root and passes every earlier sibling; the list answers the same unless
// a node of no width is involved, which the runtime skips.
TSNode next_sibling(const std::vector<TSNode>& children, std::size_t at) {
  const TSNode node = children[at];
  // The list answers only when the node has width and the next one ends beyond it. Anything else,
  // the last child included, goes to the runtime.
  if (at + 1 < children.size() && ts_node_start_byte(node) < ts_node_end_byte(node) &&
      ts_node_end_byte(children[at + 1]) > ts_node_end_byte(node))
    return children[at + 1];
  return ts_node_next_sibling(node);
}

// Each node's place in `nodes`, the first where it occurs twice.
code::NodeMap<std::size_t> places(const std::vector<TSNode>& nodes) {
  code::NodeMap<std::size_t> out;
  for (std::size_t i = 0; i < nodes.size(); ++i) out.try_emplace(code::node_id(nodes[i]), i);
  return out;
}

std::ptrdiff_t index_of(const code::NodeMap<std::size_t>& places, TSNode node) {
  // -1 covers both a missing sibling and one outside the list, such as a named node or the closing
  // bracket, which is a delimiter and has no place among the separators.
  if (ts_node_is_null(node)) return -1;
  auto found = places.find(code::node_id(node));
  return found == places.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
}

// Every gathered node is free to re-pair: in no group, and matched, if at
// all, inside the other side's parent but not with the parent itself.
bool safe_to_clear(const std::vector<TSNode>& gathered, const code::NodeMap<std::size_t>& groups,
                   const DirectionMap& partners, const TreeNodes& other_nodes, const code::ASTMetadata& other_meta,
                   TSNode other_parent) {
  const NodeId parent = code::node_id(other_parent);
  // A subtree is a preorder span: the runtime's walk up from each node
  // would cross every wide parent on the way.
  const std::optional<std::uint32_t> first = other_meta.preorder_of(parent);
  // The span is half open: a parent at preorder 4 with a subtree of 9 nodes covers 4 to 12, so end
  // is 13 and a partner at 13 lies outside.
  const std::uint32_t end = first ? *first + other_meta.subtree_sizes.by_preorder(*first) : 0;
  for (TSNode node : gathered) {
    const NodeId id = code::node_id(node);
    if (groups.contains(id)) return false;
    const std::optional<NodeId> partner = partners.get(id);
    // Undecided, deleted and inserted nodes have no partner on the other side that clearing could
    // affect.
    if (!partner || *partner == 0) continue;
    const TSNode* other = other_nodes.find(*partner);
    // A partner equal to the parent is refused because the link between the two parents has to
    // survive the clearing.
    if (!other || *partner == parent) return false;
    const std::optional<std::uint32_t> at = first ? other_meta.preorder_of(*partner) : std::nullopt;
    // Where the parent or the partner has no preorder index, the slower walk up the tree decides
    // instead.
    if (at ? *at < *first || *at >= end : !within(*other, other_parent)) return false;
  }
  return true;
}

}  // namespace

std::string_view node_text(TSNode node, std::string_view source) {
  const std::uint32_t start = ts_node_start_byte(node);
  const std::uint32_t end = ts_node_end_byte(node);
  // Once this holds, start <= end <= source.size(), so the boundary checks and substr below stay
  // within the text.
  if (end < start || end > source.size()) return {};
  if (!common::is_char_boundary(source, start) || !common::is_char_boundary(source, end))
    return {};
  return source.substr(start, end - start);
}

std::vector<TSNode> subtree(TSNode node) {
  std::vector<TSNode> out;
  std::vector<TSNode> stack{node};
  while (!stack.empty()) {
    TSNode at = stack.back();
    stack.pop_back();
    out.push_back(at);
    // Children are pushed last to first, so the leftmost is popped next and the result is in
    // preorder. The explicit stack keeps deep trees off the call stack.
    for (std::uint32_t i = ts_node_child_count(at); i-- > 0;) stack.push_back(ts_node_child(at, i));
  }
  return out;
}

bool within(TSNode node, TSNode ancestor) {
  // The byte ranges only rule nodes out cheaply. They cannot prove descent, since a node and its
  // only child may cover the same bytes, so the walk up the parents has the last word.
  if (ts_node_start_byte(node) < ts_node_start_byte(ancestor) ||
      ts_node_end_byte(node) > ts_node_end_byte(ancestor))
    return false;
  for (TSNode at = node; !ts_node_is_null(at); at = ts_node_parent(at))
    if (ts_node_eq(at, ancestor)) return true;
  return false;
}

std::optional<std::vector<std::pair<TSNode, TSNode>>> reordering_pairs(TSNode before, TSNode after,
                                                                       std::string_view before_source,
                                                                       std::string_view after_source) {
  // Counted without building lists: most pairs fail here.
  if (ts_node_named_child_count(before) < 2 || ts_node_named_child_count(before) != ts_node_named_child_count(after) ||
      ts_node_child_count(before) != ts_node_child_count(after))
    return std::nullopt;
  const std::vector<TSNode> before_children = code::children_of(before);
  const std::vector<TSNode> after_children = code::children_of(after);
  const Split b = split_children(before_children, before_source);
  const Split a = split_children(after_children, after_source);
  // The punctuation must read the same in the same order on both sides; only the named children
  // may move.
  if (b.named.size() < 2 || b.named.size() != a.named.size() || b.anonymous.size() != a.anonymous.size() ||
      b.anonymous_texts != a.anonymous_texts)
    return std::nullopt;
  std::vector<std::string_view> before_texts, after_texts;
  for (TSNode n : b.named) before_texts.push_back(node_text(n, before_source));
  for (TSNode n : a.named) after_texts.push_back(node_text(n, after_source));
  // Equal texts in equal order mean that nothing was reordered.
  if (before_texts == after_texts) return std::nullopt;

  // Each named child takes the first equal one not yet taken: the equals of
  // one text and type queue up in order.
  absl::flat_hash_map<std::pair<std::string_view, std::string_view>, std::vector<std::size_t>> equals;
  // Filled from the back so that back() is the lowest place left: for a, b, a after, the entry for
  // a holds 2, 0, and the first a takes place 0, the second place 2.
  for (std::size_t j = a.named.size(); j-- > 0;)
    equals[{after_texts[j], ts_node_type(a.named[j])}].push_back(j);
  std::vector<std::pair<TSNode, TSNode>> pairs;
  std::vector<std::size_t> partner_of;  // for each named child before, its equal's place after
  for (std::size_t i = 0; i < b.named.size(); ++i) {
    auto found = equals.find(std::pair<std::string_view, std::string_view>{before_texts[i], ts_node_type(b.named[i])});
    // Both sides have the same number of named children and each takes a different partner, so
    // once all have found one, none is left over after.
    if (found == equals.end() || found->second.empty()) return std::nullopt;
    partner_of.push_back(found->second.back());
    pairs.emplace_back(b.named[i], a.named[found->second.back()]);
    found->second.pop_back();
  }

  const auto [before_delimiters, before_separators] = punctuation(before_children);
  const auto [after_delimiters, after_separators] = punctuation(after_children);
  std::vector<std::pair<TSNode, TSNode>> extra;
  for (std::size_t i = 0; i < std::min(before_delimiters.size(), after_delimiters.size()); ++i)
    extra.emplace_back(before_delimiters[i], after_delimiters[i]);
  std::vector<bool> before_used(before_separators.size(), false), after_used(after_separators.size(), false);
  const std::size_t named_pairs = pairs.size();
  const code::NodeMap<std::size_t> before_places = places(before_separators);
  const code::NodeMap<std::size_t> after_places = places(after_separators);
  // A separator moves with the element it follows. For (a, b, c) against (b, a, c), a pairs the
  // first comma before with the second after, and b pairs the second with the first. An element
  // followed by the closing bracket on either side claims nothing.
  for (std::size_t k = 0; k < named_pairs; ++k) {
    const std::ptrdiff_t i = index_of(before_places, next_sibling(before_children, b.named_at[k]));
    const std::ptrdiff_t j = index_of(after_places, next_sibling(after_children, a.named_at[partner_of[k]]));
    if (i < 0 || j < 0 || before_used[static_cast<std::size_t>(i)] || after_used[static_cast<std::size_t>(j)])
      continue;
    before_used[static_cast<std::size_t>(i)] = after_used[static_cast<std::size_t>(j)] = true;
    extra.emplace_back(before_separators[static_cast<std::size_t>(i)], after_separators[static_cast<std::size_t>(j)]);
  }
  // Separators not claimed above are paired in order. In (x, y) against (y, x) neither element is
  // followed by the comma on both sides, so the comma is paired here.
  for (std::size_t i = 0, j = 0;; ++i, ++j) {
    while (i < before_separators.size() && before_used[i]) ++i;
    while (j < after_separators.size() && after_used[j]) ++j;
    if (i >= before_separators.size() || j >= after_separators.size()) break;
    extra.emplace_back(before_separators[i], after_separators[j]);
  }
  // Following the elements can bring different tokens together: a < b > c against b < a > c would
  // pair < with >. One such mismatch rejects the whole reordering.
  for (auto [x, y] : extra)
    if (!same_token(x, y, before_source, after_source)) return std::nullopt;
  pairs.insert(pairs.end(), extra.begin(), extra.end());
  return pairs;
}

void solve_leaf_groups(const Sides& sides, ASTDiff& diff) {
  using Key = std::tuple<NodeId, NodeId, std::string_view>;
  absl::flat_hash_map<Key, std::vector<std::pair<NodeId, NodeId>>> groups;
  // Only collects: repair_group erases and adds mappings, which must not happen while this loop
  // walks them.
  for (const auto& [key, mapping] : diff.mappings) {
    const auto [b, a] = key;
    if (b == 0 || a == 0 || mapping.kind != MappingKind::Update) continue;
    const code::ASTNodeMetadata* bm = sides.before_meta.node_metadata.find(b);
    const code::ASTNodeMetadata* am = sides.after_meta.node_metadata.find(a);
    if (!is_leaf(bm) || !is_leaf(am) || bm->kind != am->kind) continue;
    const std::optional<NodeId> pb = sides.before_meta.parents.get(b);
    const std::optional<NodeId> pa = sides.after_meta.parents.get(a);
    // The parents must be each other's partners; otherwise the leaves do not belong to one
    // sequence and their order says nothing.
    if (!pb || !pa || diff.before_to_after.get(*pb) != pa) continue;
    groups[Key{*pb, *pa, bm->kind}].emplace_back(b, a);
  }
  std::vector<std::vector<std::pair<NodeId, NodeId>>> kept;
  for (auto& [key, pairs] : groups) {
    // A single updated leaf has nothing to trade places with.
    if (pairs.size() < 2) continue;
    std::sort(pairs.begin(), pairs.end(), [&](const auto& x, const auto& y) {
      return preorder(sides.before_meta, x.first) < preorder(sides.before_meta, y.first);
    });
    kept.push_back(std::move(pairs));
  }
  // Hash map order is not fixed, so the groups are put in order by their first leaf, which the
  // sort above has moved to the front.
  std::sort(kept.begin(), kept.end(), [&](const auto& x, const auto& y) {
    return preorder(sides.before_meta, x.front().first) < preorder(sides.before_meta, y.front().first);
  });
  for (auto& pairs : kept) repair_group(sides, pairs, diff);
}

void solve_reordered_sequences(const Sides& sides, ASTDiff& diff) {
  // Each entry carries its preorder, looked up once rather than per comparison.
  std::vector<std::pair<std::uint32_t, code::NodePair>> parents;
  // The keys are copied because the loop below removes and adds mappings. Inserts, deletes and
  // pairs of any kind but Match are passed over.
  for (const auto& [key, mapping] : diff.mappings)
    if (key.first != 0 && key.second != 0 && mapping.kind == MappingKind::Match)
      parents.emplace_back(preorder(sides.before_meta, key.first), key);
  std::sort(parents.begin(), parents.end(),
            [](const auto& x, const auto& y) { return x.first < y.first; });
  const ASTMapping identical{MappingOrigin::Tag::ReorderedSequences, 0, MappingKind::Identical};
  for (const auto& [order, key] : parents) {
    const auto [b, a] = key;
    // Clearing the subtrees of an outer sequence may have removed or changed this pair since the
    // list was made; outer parents come first in preorder.
    if (diff.before_to_after.get(b) != a) continue;
    auto bt = sides.cache.before.find(b);
    auto at = sides.cache.after.find(a);
    if (!bt || !at) continue;
    const auto pairs = reordering_pairs(*bt, *at, sides.before.text, sides.after.text);
    if (!pairs) continue;
    const bool already = std::all_of(pairs->begin(), pairs->end(), [&](const auto& p) {
      return diff.before_to_after.get(code::node_id(p.first)) == code::node_id(p.second);
    });
    // Pairs that already stand keep their origin. After the leaf step has repaired f(x, y) against
    // f(y, x), for instance, there is nothing left to do here.
    if (already) continue;
    std::vector<TSNode> gathered_before, gathered_after;
    for (auto [x, y] : *pairs) {
      const std::vector<TSNode> xs = subtree(x);
      const std::vector<TSNode> ys = subtree(y);
      gathered_before.insert(gathered_before.end(), xs.begin(), xs.end());
      gathered_after.insert(gathered_after.end(), ys.begin(), ys.end());
    }
    // Both directions are checked before anything is removed, so a refusal leaves the diff as it
    // was.
    if (!safe_to_clear(gathered_before, diff.before_group, diff.before_to_after, sides.cache.after, sides.after_meta,
                       *at) ||
        !safe_to_clear(gathered_after, diff.after_group, diff.after_to_before, sides.cache.before,
                       sides.before_meta, *bt))
      continue;
    for (TSNode node : gathered_before) {
      const NodeId id = code::node_id(node);
      if (const std::optional<NodeId> partner = diff.before_to_after.get(id))
        *partner ? diff.remove_match_mapping(id, *partner) : diff.remove_delete_mapping(id);
    }
    // Inserted nodes are recorded on the after side alone, so the loop over the before nodes
    // cannot reach them.
    for (TSNode node : gathered_after) {
      const NodeId id = code::node_id(node);
      if (const std::optional<NodeId> partner = diff.after_to_before.get(id))
        *partner ? diff.remove_match_mapping(*partner, id) : diff.remove_insert_mapping(id);
    }
    // The subtrees were cleared as a whole, so the descendants are free to be paired along with
    // their roots.
    for (auto [x, y] : *pairs) {
      diff.add_mapping(code::node_id(x), code::node_id(y), identical);
      nodes::map_identical_descendants(x, y, diff);
    }
  }
}

void solve(const Sides& sides, ASTDiff& diff) {
  solve_leaf_groups(sides, diff);
  solve_reordered_sequences(sides, diff);
}

}  // namespace diff::solve_permuted_leaves
