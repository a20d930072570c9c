/*
 * Refines a set of match decisions for the nodes of two syntax trees, so that paired nodes also
 * sit in corresponding places below paired parents. Each decision map is laid over the mappings
 * already in the diff: a decided node answers from its decision, an undecided one from the diff.
 * improve_slot_alignment runs the passes in a fixed order: reject weakly supported pairs, move
 * pairs up out of wrappers, reject again, move delimiters, then align the children of paired
 * nodes. The two maps mirror each other, so a pass that changes a pair writes both. The functions
 * at the end read the diff's mappings alone and collect the topmost mapped nodes below a root.
 */
#include "diff/apted/common/slots.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

#include "diff/nodes.h"

namespace diff::apted::common::slots {

namespace {

// Stands in for a missing record's position in sort keys, so such pairs sort after those whose
// position is known.
constexpr std::uint64_t kNoRecord = UINT64_MAX;
// Above this the candidate lists use an unstable sort; the keys are unique,
// so both give one order.
constexpr std::size_t kInsertionSortLimit = 20;
// Fewer words kept inside than this say too little to vouch for a pair.
constexpr std::size_t kMinOwnInsides = 4;

const code::ASTNodeMetadata* record_of(const code::ASTMetadata& tree, NodeId id) {
  return tree.node_metadata.find(id);
}

// A node without a record is not a leaf, so callers that require a leaf skip it and may then read
// the record without a null check.
bool is_leaf(const code::ASTNodeMetadata* record) { return record && record->children.empty(); }

std::optional<NodeId> parent_of(const code::ParentTable& parents, NodeId id) {
  return parents.get(id);
}

// x = y counts; a chain that ends first means no.
bool within(NodeId x, NodeId y, const code::ParentTable& parents) {
  // The walk starts at x itself, which is why a node lies within itself. pull_up_before relies on
  // that when a target is the very node it tests against.
  for (std::optional<NodeId> node = x; node; node = parent_of(parents, *node))
    if (*node == y) return true;
  return false;
}

// Needs an explicit entry: a node with no decision is not "unmatched". Passes that claim free
// nodes therefore leave alone those settled earlier in the diff or not under decision at all.
bool is_unmatched(const code::NodeMap<Decision>& decisions, NodeId id) {
  auto it = decisions.find(id);
  return it != decisions.end() && !it->second.is_matched();
}

std::optional<NodeId> target_of(const code::NodeMap<Decision>& decisions, const DirectionMap& side,
                                NodeId node) {
  // A decision overrides the diff even when it says unmatched; falling through to the diff here
  // would bring back a partner that a pass has just rejected.
  if (auto it = decisions.find(node); it != decisions.end()) {
    if (it->second.is_matched()) return it->second.partner;
    return std::nullopt;
  }
  // Partner 0 marks a deletion or insertion in the diff, so it counts as having no target.
  if (auto partner = side.get(node); partner && *partner != 0) return *partner;
  return std::nullopt;
}

std::optional<NodeId> target_of(const View& view, const code::NodeMap<Decision>& decisions,
                                bool before_side, std::optional<NodeId> node) {
  if (!node) return std::nullopt;
  return target_of(decisions, before_side ? view.diff.before_to_after : view.diff.after_to_before,
                   *node);
}

// Partners of the strict descendants: through decided nodes the walk goes
// on, at an undecided one it takes the diff's partner and stops.
void collect_subtree_targets(NodeId node, const code::ASTMetadata& tree,
                             const code::NodeMap<Decision>& decisions, const DirectionMap& side,
                             std::vector<NodeId>& out) {
  const code::ASTNodeMetadata* record = record_of(tree, node);
  if (!record) return;
  for (NodeId child : record->children) {
    // A decided child is entered whether or not it is matched, since its descendants carry
    // decisions of their own. An undecided child without a partner adds nothing and is not
    // entered.
    if (auto it = decisions.find(child); it != decisions.end()) {
      if (it->second.is_matched()) out.push_back(it->second.partner);
      collect_subtree_targets(child, tree, decisions, side, out);
    } else if (auto partner = side.get(child); partner && *partner != 0) {
      out.push_back(*partner);
    }
  }
}

std::vector<NodeId> subtree_targets(const View& view, bool before_side, NodeId node,
                                    const BeforeDecisions& before, const AfterDecisions& after) {
  std::vector<NodeId> out;
  if (before_side)
    collect_subtree_targets(node, view.before_tree, before, view.diff.before_to_after, out);
  else
    collect_subtree_targets(node, view.after_tree, after, view.diff.after_to_before, out);
  return out;
}

// An empty list passes, so a node with no mapped descendants puts no constraint on its partner.
bool all_within(const std::vector<NodeId>& targets, NodeId root, const code::ParentTable& parents) {
  return std::all_of(targets.begin(), targets.end(),
                     [&](NodeId t) { return within(t, root, parents); });
}

std::uint32_t depth_of(const code::ParentTable& parents, NodeId id) {
  std::uint32_t depth = 0;
  for (auto p = parent_of(parents, id); p; p = parent_of(parents, *p)) ++depth;
  return depth;
}

// The key ends in both node ids, so no two candidates compare equal and the order does not depend
// on how the decision map iterates.
struct Candidate {
  NodeId b = 0, a = 0;
  std::tuple<std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t, NodeId,
             NodeId>
      key;
};

template <class Key>
void sort_candidates(std::vector<Candidate>& list, Key&& key_less) {
  if (list.size() <= kInsertionSortLimit) {
    for (std::size_t i = 1; i < list.size(); ++i)
      for (std::size_t j = i; j > 0 && key_less(list[j], list[j - 1]); --j)
        std::swap(list[j], list[j - 1]);
  } else {
    std::sort(list.begin(), list.end(), key_less);
  }
}

// Matched before decisions whose nodes both have records, ordered by depth
// first when `by_depth`.
std::vector<Candidate> candidates(const View& view, const BeforeDecisions& before, bool by_depth) {
  std::vector<Candidate> list;
  for (const auto& [b, decision] : before) {
    if (!decision.is_matched()) continue;
    const code::ASTNodeMetadata* rb = record_of(view.before_tree, b);
    const code::ASTNodeMetadata* ra = record_of(view.after_tree, decision.partner);
    if (!rb || !ra) continue;
    Candidate c{b, decision.partner, {}};
    // Without by_depth the first field is 0 for all and document order decides; a parent that
    // starts at the same byte as its first child still comes first through its lower preorder
    // index. With by_depth, a node at depth 2 and byte 50 precedes one at depth 3 and byte 0.
    c.key = {by_depth ? depth_of(view.before_parents, b) : 0, rb->start_byte, ra->start_byte,
             rb->preorder_index, ra->preorder_index, b, decision.partner};
    list.push_back(c);
  }
  sort_candidates(list, [](const Candidate& x, const Candidate& y) { return x.key < y.key; });
  return list;
}

// The candidate list is a snapshot, while the passes rewrite decisions as they walk it. A pair
// that has since been dissolved or given another partner must be skipped, or stale data would
// overwrite the newer decision.
bool still_matched(const BeforeDecisions& before, const Candidate& c) {
  auto it = before.find(c.b);
  return it != before.end() && it->second == Decision::matched(c.a);
}

// Content leaves below `node` and how many of them the decisions pair with
// an equal leaf below `partner`; a decided descendant paired outside
// `partner` voids the count.
struct OwnInsides {
  std::size_t leaves = 0, kept = 0;
  bool leaks = false;
};

void count_own_insides(NodeId node, NodeId partner, const code::ASTMetadata& tree,
                       const code::ASTMetadata& other, const code::ParentTable& other_parents,
                       const code::NodeMap<Decision>& decisions, OwnInsides& out) {
  const code::ASTNodeMetadata* record = record_of(tree, node);
  if (!record) return;
  for (NodeId child : record->children) {
    const code::ASTNodeMetadata* rc = record_of(tree, child);
    if (!rc) continue;
    auto it = decisions.find(child);
    const bool matched = it != decisions.end() && it->second.is_matched();
    // Tested before the leaf and token filters, so even a punctuation token or an inner node
    // paired outside the partner voids the count. The counts are then partial and must not be
    // used.
    if (matched && !within(it->second.partner, partner, other_parents)) {
      out.leaks = true;
      return;
    }
    if (!rc->children.empty()) {
      count_own_insides(child, partner, tree, other, other_parents, decisions, out);
      if (out.leaks) return;
      continue;
    }
    // Generic tokens count neither as leaves nor as kept: they recur everywhere and would let
    // unrelated blocks vouch for each other.
    if (diff::nodes::is_generic_token_kind(rc->kind)) continue;
    ++out.leaves;
    if (!matched) continue;
    const code::ASTNodeMetadata* rp = record_of(other, it->second.partner);
    // A leaf paired with a different text stays in leaves but not in kept, so renames weigh
    // against the pair.
    if (rp && rp->kind == rc->kind && rp->text == rc->text) ++out.kept;
  }
}

// A pair whose parents both went unmatched (a wrapper came or went above
// it) is still no stray when most of the words inside it are paired with
// the same words inside its partner, and nothing inside is paired
// elsewhere: rejecting it would throw away a block the edit script kept.
bool pairs_its_own_insides(const View& view, const BeforeDecisions& before,
                           const AfterDecisions& after, NodeId b, NodeId a) {
  OwnInsides in_b, in_a;
  count_own_insides(b, a, view.before_tree, view.after_tree, view.after_parents, before, in_b);
  // At least four words and at least half must be kept: 4 of 8 passes (8 >= 8), 4 of 9 fails (8 <
  // 9), and 3 of 3 fails on the minimum. The other side must pass the same test, so a small block
  // whose 4 words all sit inside a partner of 20 words is rejected (8 < 20).
  if (in_b.leaks || in_b.kept < kMinOwnInsides || 2 * in_b.kept < in_b.leaves) return false;
  count_own_insides(a, b, view.after_tree, view.before_tree, view.before_parents, after, in_a);
  return !in_a.leaks && in_a.kept >= kMinOwnInsides && 2 * in_a.kept >= in_a.leaves;
}

// Decides whether a matched pair has enough support to stay. Two leaves are judged by kind, text
// and matched ancestors; all other pairs by whether a parent or grandparent has a target, then by
// equal hashes, then by what is paired inside them. Both nodes need records, which candidates()
// guarantees.
bool keep_fresh_match(const View& view, const BeforeDecisions& before, const AfterDecisions& after,
                      NodeId b, NodeId a) {
  if (view.before_roots.contains(b)) return true;
  const code::ASTNodeMetadata& rb = view.before_tree.node_metadata.at(b);
  const code::ASTNodeMetadata& ra = view.after_tree.node_metadata.at(a);
  if (rb.children.empty() && ra.children.empty()) {
    if (!diff::nodes::kinds_update_allowed(rb.kind, ra.kind, view.before_tree.language)) return false;
    const bool generic =
        diff::nodes::is_generic_token_kind(rb.kind) || diff::nodes::is_generic_token_kind(ra.kind);
    // A generic token says nothing by itself, so it needs a matched ancestor close by on both
    // sides that pairs up.
    if (generic && !update_context_supported(view, before, b, a)) return false;
    // Reaching this point with different kinds means the update is allowed, and a generic token
    // has already passed the context test, so neither needs to have its text compared.
    if (rb.kind != ra.kind || diff::nodes::is_generic_token_kind(rb.kind)) return true;
    if (rb.text != ra.text) {
      return update_context_supported(view, before, b, a) ||
             diff::nodes::leaf_texts_similar(rb.text, ra.text);
    }
    // Leaves of equal kind and text need less support: some matched ancestor near the before leaf
    // is enough, and where the after leaf sits is not checked.
    return has_nearby_matched_ancestor(view, before, b);
  }
  const auto pb = parent_of(view.before_parents, b);
  if (!pb) return true;
  // Any target of the parent will do here; it need not be the other node's parent. Pairs whose
  // parents went to different places are left for the later passes to move.
  if (before_match_target(view, before, *pb)) return true;
  const auto pa = parent_of(view.after_parents, a);
  if (!pa || view.after_parents.size() == 0) return true;
  if (after_match_target(view, after, *pa)) return true;
  // Looks one level further up on the before side, so a single unmatched parent in between does
  // not cost the pair its support.
  if (target_of(view, before, true, parent_of(view.before_parents, *pb))) return true;
  const std::uint64_t* hb = view.before_tree.node_hash.find(b);
  const std::uint64_t* ha = view.after_tree.node_hash.find(a);
  // Equal hashes alone would also keep subtrees made of nothing but generic tokens, hence the
  // demand for content.
  if (hb && ha && *hb == *ha && subtree_has_content(b, view.before_tree)) return true;
  return pairs_its_own_insides(view, before, after, b, a);
}

// The ancestor of `from` whose parent is `top`; none when the chain ends.
std::optional<NodeId> child_of_on_path(const code::ParentTable& parents, NodeId from, NodeId top) {
  // Returns `from` itself when it is already a child of `top`, which the callers read as nothing
  // to pull up. Starting at `top` gives none, because the climb moves away from it.
  for (std::optional<NodeId> node = from; node;) {
    auto parent = parent_of(parents, *node);
    if (parent && *parent == top) return node;
    node = parent;
  }
  return std::nullopt;
}

// Handles code that gained a wrapper of its own kind. With b's parent paired to t, and t holding w
// holding a, the pair (b, a) becomes (b, w) and a is left unmatched. It requires that w has b's
// kind, is free, and has no mapped descendant leading outside b. Returns true if it changed the
// decisions.
bool pull_up_before(const View& view, BeforeDecisions& before, AfterDecisions& after, NodeId b,
                    NodeId a) {
  const auto t = target_of(view, before, true, parent_of(view.before_parents, b));
  if (!t) return false;
  if (parent_of(view.after_parents, a) == t) return false;
  const auto w = child_of_on_path(view.after_parents, a, *t);
  if (!w || *w == a) return false;
  const code::ASTNodeMetadata* rw = record_of(view.after_tree, *w);
  if (!rw || rw->kind != view.before_tree.node_metadata.at(b).kind) return false;
  if (!is_unmatched(after, *w)) return false;
  // At this point a is still matched to b, so b itself is among these targets; it passes because a
  // node lies within itself.
  if (!all_within(subtree_targets(view, false, *w, before, after), b, view.before_parents))
    return false;
  // a and w are known to differ, so these two writes to the after map cannot undo each other, and
  // both maps agree again once all three are done.
  after.insert_or_assign(a, Decision::unmatched());
  before.insert_or_assign(b, Decision::matched(*w));
  after.insert_or_assign(*w, Decision::matched(b));
  return true;
}

// The mirror image for a wrapper that went away: the before ancestor w, a child of the partner of
// a's parent, takes over a, and the deeper b becomes unmatched.
bool pull_up_after(const View& view, BeforeDecisions& before, AfterDecisions& after, NodeId b,
                   NodeId a) {
  const auto t = target_of(view, after, false, parent_of(view.after_parents, a));
  if (!t) return false;
  if (parent_of(view.before_parents, b) == t) return false;
  const auto w = child_of_on_path(view.before_parents, b, *t);
  if (!w || *w == b) return false;
  const code::ASTNodeMetadata* rw = record_of(view.before_tree, *w);
  if (!rw || rw->kind != view.after_tree.node_metadata.at(a).kind) return false;
  if (!is_unmatched(before, *w)) return false;
  if (!all_within(subtree_targets(view, true, *w, before, after), a, view.after_parents))
    return false;
  before.insert_or_assign(b, Decision::unmatched());
  before.insert_or_assign(*w, Decision::matched(a));
  after.insert_or_assign(a, Decision::matched(*w));
  return true;
}

// The unmatched leaf child of `container` with this kind and text that
// comes first, when the container has a child of a complement kind.
std::optional<NodeId> delimiter_in(const code::ASTMetadata& tree, const code::NodeMap<Decision>& decisions,
                                   NodeId container, const code::ASTNodeMetadata& delimiter,
                                   const std::vector<std::string_view>& complements) {
  const code::ASTNodeMetadata* rt = record_of(tree, container);
  if (!rt) return std::nullopt;
  // The complement may itself be matched or not; its presence alone shows that the container has a
  // place for this delimiter.
  const bool has_complement = std::any_of(rt->children.begin(), rt->children.end(), [&](NodeId c) {
    const code::ASTNodeMetadata* rc = record_of(tree, c);
    return rc && std::find(complements.begin(), complements.end(), rc->kind) != complements.end();
  });
  if (!has_complement) return std::nullopt;
  std::optional<NodeId> best;
  std::pair<std::uint32_t, std::uint32_t> best_key{};
  for (NodeId c : rt->children) {
    const code::ASTNodeMetadata* rc = record_of(tree, c);
    if (!is_leaf(rc) || !is_unmatched(decisions, c)) continue;
    if (rc->kind != delimiter.kind || rc->text != delimiter.text) continue;
    // Choosing the least start byte, then the least preorder index, makes the result independent
    // of the order in which children are listed.
    std::pair key{rc->start_byte, rc->preorder_index};
    if (!best || key < best_key) {
      best = c;
      best_key = key;
    }
  }
  return best;
}

// Keeps the after delimiter a and exchanges its before partner: b gives way to an equal, free leaf
// directly below the partner of a's parent. Kind and text are the same as b's, so the new pair
// matches as well as the old one and differs only in its place.
bool repair_delimiter_before(const View& view, BeforeDecisions& before, AfterDecisions& after,
                             NodeId b, NodeId a) {
  const auto t = target_of(view, after, false, parent_of(view.after_parents, a));
  if (!t) return false;
  if (parent_of(view.before_parents, b) == t) return false;
  const code::ASTNodeMetadata& rb = view.before_tree.node_metadata.at(b);
  if (!rb.children.empty()) return false;
  const auto complements = diff::nodes::delimiter_complement_kinds(rb.kind);
  if (!complements) return false;
  const auto c = delimiter_in(view.before_tree, before, *t, rb, *complements);
  if (!c) return false;
  before.insert_or_assign(b, Decision::unmatched());
  before.insert_or_assign(*c, Decision::matched(a));
  after.insert_or_assign(a, Decision::matched(*c));
  return true;
}

// The mirror image: b stays, and its after partner is exchanged for an equal free leaf directly
// below the partner of b's parent.
bool repair_delimiter_after(const View& view, BeforeDecisions& before, AfterDecisions& after,
                            NodeId b, NodeId a) {
  const auto t = target_of(view, before, true, parent_of(view.before_parents, b));
  if (!t) return false;
  if (parent_of(view.after_parents, a) == t) return false;
  const code::ASTNodeMetadata& ra = view.after_tree.node_metadata.at(a);
  if (!ra.children.empty()) return false;
  const auto complements = diff::nodes::delimiter_complement_kinds(ra.kind);
  if (!complements) return false;
  const auto c = delimiter_in(view.after_tree, after, *t, ra, *complements);
  if (!c) return false;
  after.insert_or_assign(a, Decision::unmatched());
  after.insert_or_assign(*c, Decision::matched(b));
  before.insert_or_assign(b, Decision::matched(*c));
  return true;
}

// Compares strict descendants only, not b and a themselves. Nodes without a hash are passed over,
// so trees without hashes share nothing and the answer is false.
bool share_descendant_hash(const View& view, NodeId b, NodeId a) {
  absl::flat_hash_set<std::uint64_t> hashes;
  std::vector<NodeId> stack;
  auto push_children = [&](const code::ASTMetadata& tree, NodeId node) {
    if (const code::ASTNodeMetadata* r = record_of(tree, node))
      stack.insert(stack.end(), r->children.begin(), r->children.end());
  };
  push_children(view.before_tree, b);
  while (!stack.empty()) {
    NodeId node = stack.back();
    stack.pop_back();
    if (const std::uint64_t* h = view.before_tree.node_hash.find(node)) hashes.insert(*h);
    push_children(view.before_tree, node);
  }
  // The first loop ran until the stack was empty, so it can be reused for the other tree.
  push_children(view.after_tree, a);
  while (!stack.empty()) {
    NodeId node = stack.back();
    stack.pop_back();
    if (const std::uint64_t* h = view.after_tree.node_hash.find(node); h && hashes.contains(*h))
      return true;
    push_children(view.after_tree, node);
  }
  return false;
}

std::uint32_t size_of(const code::ASTMetadata& tree, NodeId id) {
  const std::uint32_t* size = tree.subtree_sizes.find(id);
  return size ? *size : 0;
}

// Scores a child pair for align_slots: 10000 if the two are already partners, 1 if they could
// become partners, 0 if they may not be paired. A kept pair thus outweighs up to 9,999 new ones,
// and alignment does not trade existing matches for fresh guesses.
int slot_score(const View& view, const BeforeDecisions& before, const AfterDecisions& after,
               NodeId bi, NodeId aj) {
  constexpr int kKept = 10000;
  if (auto t = before_match_target(view, before, bi)) return *t == aj ? kKept : 0;
  if (after_match_target(view, after, aj)) return 0;
  if (!is_unmatched(before, bi) || !is_unmatched(after, aj)) return 0;
  const code::ASTNodeMetadata* rb = record_of(view.before_tree, bi);
  const code::ASTNodeMetadata* ra = record_of(view.after_tree, aj);
  if (!rb || !ra || rb->kind != ra->kind) return 0;
  // With children on either side, equal kinds suffice; promote_same_slot_pairs checks the insides
  // before it accepts the pair.
  if (!rb->children.empty() || !ra->children.empty()) return 1;
  return rb->text == ra->text || diff::nodes::leaf_texts_similar(rb->text, ra->text) ? 1 : 0;
}

// Finds the order-preserving pairing of two child lists with the highest total score. Time and
// memory grow with the product of the list lengths, and an empty list gives no pairs.
std::vector<std::pair<NodeId, NodeId>> align_slots(const View& view, const BeforeDecisions& before,
                                                   const AfterDecisions& after,
                                                   std::span<const NodeId> bs,
                                                   std::span<const NodeId> as) {
  const std::size_t n = bs.size(), m = as.size();
  std::vector<int> score(n * m);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < m; ++j) score[i * m + j] = slot_score(view, before, after, bs[i], as[j]);
  std::vector<std::uint64_t> table((n + 1) * (m + 1), 0);
  auto at = [&](std::size_t i, std::size_t j) -> std::uint64_t& { return table[i * (m + 1) + j]; };
  // at(i, j) is the best score for the children from i and from j onward, filled from the back;
  // the extra row and column stay 0. Take children p, q against r, s, with p and s already
  // partners and q and r free: (p, s) scores 10000, the crossing (q, r) scores 1, so at(0, 0) is
  // 10000 and (q, r) is dropped.
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      std::uint64_t best = std::max(at(i, j + 1), at(i + 1, j));
      if (int s = score[i * m + j]; s > 0) best = std::max(best, s + at(i + 1, j + 1));
      at(i, j) = best;
    }
  }
  std::vector<std::pair<NodeId, NodeId>> pairs;
  std::size_t i = 0, j = 0;
  while (i < n && j < m) {
    const int s = score[i * m + j];
    if (s > 0 && s + at(i + 1, j + 1) == at(i, j)) {
      pairs.emplace_back(bs[i], as[j]);
      ++i;
      ++j;
    } else if (at(i + 1, j) < at(i, j + 1)) {
      // Steps to the side that keeps the best remaining score; on a tie the before child is
      // skipped.
      ++j;
    } else {
      ++i;
    }
  }
  return pairs;
}

}  // namespace

std::optional<NodeId> before_match_target(const View& view, const BeforeDecisions& before,
                                          NodeId node) {
  return target_of(before, view.diff.before_to_after, node);
}

std::optional<NodeId> after_match_target(const View& view, const AfterDecisions& after,
                                         NodeId node) {
  return target_of(after, view.diff.after_to_before, node);
}

// Finds the nearest before ancestor with a target, at most three levels up, and asks whether that
// target is also an ancestor of a. The two distances may total at most 4: a match one level above
// b lets a climb three levels, a match three levels above b lets it climb one. If the nearest
// match fails, no further ancestor is tried.
bool update_context_supported(const View& view, const BeforeDecisions& before, NodeId b, NodeId a) {
  std::optional<NodeId> m;
  int d = 0;
  std::optional<NodeId> node = b;
  for (int distance = 1; distance <= 3 && !m; ++distance) {
    node = parent_of(view.before_parents, *node);
    if (!node) return false;
    m = before_match_target(view, before, *node);
    d = distance;
  }
  if (!m) return false;
  std::optional<NodeId> up = a;
  for (int distance = 1; distance + d <= 4; ++distance) {
    up = parent_of(view.after_parents, *up);
    if (!up) return false;
    if (*up == *m) return true;
  }
  return false;
}

bool has_nearby_matched_ancestor(const View& view, const BeforeDecisions& before, NodeId b) {
  std::optional<NodeId> node = b;
  for (int distance = 1; distance <= 3; ++distance) {
    node = parent_of(view.before_parents, *node);
    if (!node) return false;
    if (before_match_target(view, before, *node)) return true;
  }
  return false;
}

bool subtree_has_content(NodeId node, const code::ASTMetadata& tree) {
  const code::ASTNodeMetadata* record = record_of(tree, node);
  if (!record) return false;
  if (record->children.empty()) return !diff::nodes::is_generic_token_kind(record->kind);
  return std::any_of(record->children.begin(), record->children.end(),
                     [&](NodeId child) { return subtree_has_content(child, tree); });
}

// Goes from shallow to deep because a pair's support often comes from its parent's decision: once
// a parent is rejected, its children are judged without it.
void validate_fresh_matches(const View& view, BeforeDecisions& before, AfterDecisions& after) {
  for (const Candidate& c : candidates(view, before, true)) {
    if (!still_matched(before, c)) continue;
    if (keep_fresh_match(view, before, after, c.b, c.a)) continue;
    before.insert_or_assign(c.b, Decision::unmatched());
    after.insert_or_assign(c.a, Decision::unmatched());
  }
}

void pull_up_wrapped_matches(const View& view, BeforeDecisions& before, AfterDecisions& after) {
  for (const Candidate& c : candidates(view, before, false)) {
    if (!still_matched(before, c)) continue;
    // The second direction is tried only if the first changed nothing; after a success b has
    // another partner and the pair (c.b, c.a) no longer exists.
    if (!pull_up_before(view, before, after, c.b, c.a)) pull_up_after(view, before, after, c.b, c.a);
  }
}

void repair_delimiter_slots(const View& view, BeforeDecisions& before, AfterDecisions& after) {
  for (const Candidate& c : candidates(view, before, false)) {
    if (!still_matched(before, c)) continue;
    if (!repair_delimiter_before(view, before, after, c.b, c.a))
      repair_delimiter_after(view, before, after, c.b, c.a);
  }
}

// For a paired p and q, brings back leaf children of p whose partner is not a child of q, provided
// q has a free leaf child of the same kind and text. The former partner becomes unmatched and may
// be claimed later.
void repair_leaf_slots(const View& view, NodeId p, NodeId q, BeforeDecisions& before,
                       AfterDecisions& after) {
  const code::ASTNodeMetadata* rp = record_of(view.before_tree, p);
  const code::ASTNodeMetadata* rq = record_of(view.after_tree, q);
  if (!rp || !rq) return;
  for (NodeId x : rp->children) {
    const code::ASTNodeMetadata* rx = record_of(view.before_tree, x);
    if (!is_leaf(rx)) continue;
    auto it = before.find(x);
    if (it == before.end() || !it->second.is_matched()) continue;
    const NodeId y = it->second.partner;
    if (parent_of(view.after_parents, y) == q) continue;
    std::optional<NodeId> only;
    int found = 0;
    for (NodeId c : rq->children) {
      const code::ASTNodeMetadata* rc = record_of(view.after_tree, c);
      if (!is_leaf(rc) || !is_unmatched(after, c)) continue;
      if (rc->kind != rx->kind || rc->text != rx->text) continue;
      only = c;
      ++found;
    }
    // With two or more equal free leaves nothing tells which one is right, so the existing pair is
    // left as it is.
    if (found != 1) continue;
    after.insert_or_assign(y, Decision::unmatched());
    before.insert_or_assign(x, Decision::matched(*only));
    after.insert_or_assign(*only, Decision::matched(x));
  }
}

// Starts from every matched pair, aligns the children of its two nodes and matches free ones that
// share a slot. New pairs join the work list, so matching continues downward until no new pair
// appears.
void promote_same_slot_pairs(const View& view, BeforeDecisions& before, AfterDecisions& after) {
  using Key = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t>;
  auto key_of = [&](NodeId b, NodeId a) {
    const code::ASTNodeMetadata* rb = record_of(view.before_tree, b);
    const code::ASTNodeMetadata* ra = record_of(view.after_tree, a);
    return Key{rb ? rb->start_byte : kNoRecord, ra ? ra->start_byte : kNoRecord,
               rb ? rb->preorder_index : kNoRecord, ra ? ra->preorder_index : kNoRecord};
  };
  std::vector<std::pair<Key, std::pair<NodeId, NodeId>>> sorted;
  for (const auto& [b, decision] : before)
    if (decision.is_matched()) sorted.push_back({key_of(b, decision.partner), {b, decision.partner}});
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::vector<std::pair<NodeId, NodeId>> work;
  for (const auto& entry : sorted) work.push_back(entry.second);

  absl::flat_hash_set<std::pair<NodeId, NodeId>> visited;
  // Listed pairs are not checked against the decisions again. The pairs that repair_leaf_slots
  // dissolves have a leaf on the before side, which has no children to align, so a stale entry has
  // no effect.
  while (!work.empty()) {
    const auto [p, q] = work.back();
    work.pop_back();
    if (!visited.insert({p, q}).second) continue;
    const code::ASTNodeMetadata* rp = record_of(view.before_tree, p);
    if (!rp) continue;
    const code::ASTNodeMetadata* rq = record_of(view.after_tree, q);
    std::span<const NodeId> as = rq ? rq->children : std::span<const NodeId>();
    for (const auto& [bi, aj] : align_slots(view, before, after, rp->children, as)) {
      // The alignment also returns pairs that were partners before; they hold the others in order
      // and need no new decision.
      if (!is_unmatched(before, bi) || !is_unmatched(after, aj)) continue;
      const std::vector<NodeId> bt = subtree_targets(view, true, bi, before, after);
      const std::vector<NodeId> at = subtree_targets(view, false, aj, before, after);
      // Both directions are needed: a descendant of bi mapped outside aj, or one of aj mapped
      // outside bi, would end up split from its ancestor's partner.
      if (!all_within(bt, aj, view.after_parents) || !all_within(at, bi, view.before_parents))
        continue;
      constexpr std::uint32_t kLargeSlot = 20;
      // Two big subtrees with nothing mapped inside would be paired on kind and position alone, so
      // they must share at least one equal subtree. Sizes 21 and 50 need that evidence; 20 and 50
      // do not, because both must exceed 20.
      if (bt.empty() && at.empty() && size_of(view.before_tree, bi) > kLargeSlot &&
          size_of(view.after_tree, aj) > kLargeSlot && !share_descendant_hash(view, bi, aj))
        continue;
      before.insert_or_assign(bi, Decision::matched(aj));
      after.insert_or_assign(aj, Decision::matched(bi));
      work.emplace_back(bi, aj);
    }
    // Runs after the children are aligned, so leaves just taken by the alignment no longer count
    // as free.
    repair_leaf_slots(view, p, q, before, after);
  }
}

void improve_slot_alignment(const code::ASTMetadata& before_tree,
                            const code::ASTMetadata& after_tree, const ASTDiff& diff,
                            std::span<const NodeId> before_roots,
                            const code::ParentTable& before_parents,
                            const code::ParentTable& after_parents, BeforeDecisions& before,
                            AfterDecisions& after) {
  View view{before_tree, after_tree, diff, before_parents, after_parents,
            code::NodeSet(before_roots.begin(), before_roots.end())};
  validate_fresh_matches(view, before, after);
  pull_up_wrapped_matches(view, before, after);
  // Pulling pairs up leaves the deeper nodes unmatched, and pairs that were kept because of those
  // nodes may have lost their support, so all pairs are judged again before later passes build on
  // them.
  validate_fresh_matches(view, before, after);
  repair_delimiter_slots(view, before, after);
  // Runs last because it fills the places that the earlier passes left unmatched; the pairs it
  // adds are not validated again.
  promote_same_slot_pairs(view, before, after);
}

namespace {

// Returns the partners of the topmost mapped nodes at or below `node`. A node mapped to 0 gives an
// empty list and also ends the descent, so mappings below it are not seen.
const std::vector<NodeId>& pruned_targets(NodeId node, const code::ASTMetadata& tree,
                                          const DirectionMap& side,
                                          code::NodeMap<std::vector<NodeId>>& memo) {
  if (auto it = memo.find(node); it != memo.end()) return it->second;
  std::vector<NodeId> list;
  if (auto partner = side.get(node)) {
    if (*partner != 0) list.push_back(*partner);
  } else if (const code::ASTNodeMetadata* record = record_of(tree, node)) {
    for (NodeId child : record->children) {
      // The reference points into memo and is used up before the next recursive call, whose
      // insertions may move the entries. For the same reason the list is built locally and stored
      // at the end.
      const std::vector<NodeId>& below = pruned_targets(child, tree, side, memo);
      list.insert(list.end(), below.begin(), below.end());
    }
  }
  return memo.insert_or_assign(node, std::move(list)).first->second;
}

}  // namespace

// The result covers every node visited, not just the roots. If a root has a child mapped to x and
// an unmapped child above a node mapped to y, the root gets {x, y}, the first child {x} and the
// second {y}.
code::NodeMap<std::vector<NodeId>> compute_pruned_targets(std::span<const NodeId> roots,
                                                          const code::ASTMetadata& tree,
                                                          const DirectionMap& side) {
  code::NodeMap<std::vector<NodeId>> memo;
  for (NodeId root : roots) pruned_targets(root, tree, side, memo);
  // Empty lists are dropped only now; during the walk they also serve as a record that a subtree
  // was already searched.
  absl::erase_if(memo, [](const auto& entry) { return entry.second.empty(); });
  return memo;
}

// Collects the topmost nodes that have an entry in `side`, in child order. It yields the nodes
// themselves rather than their partners, and does not look at what the partner is.
void collect_pruned_chunk_pairs(NodeId node, const code::ASTMetadata& tree,
                                const DirectionMap& side, std::vector<NodeId>& out) {
  if (side.contains(node)) {
    out.push_back(node);
    return;
  }
  const code::ASTNodeMetadata* record = record_of(tree, node);
  if (!record) return;
  for (NodeId child : record->children) collect_pruned_chunk_pairs(child, tree, side, out);
}

}  // namespace diff::apted::common::slots
