/*
 * Settles whatever earlier passes left unmapped and records it in the diff as pairs, deletions and
 * insertions. resolve_residual collects the unmatched roots of both trees, maps those with equal
 * subtree hashes along a common subsequence, and passes the stretches between mapped roots to
 * resolve_segment. A segment is pruned when one side is empty, paired by position when the counts
 * agree, and otherwise matched through its big nodes or through shape and similarity anchors. The
 * steps share the diff and depend on their order, since each reads the entries the previous ones
 * wrote. An after node whose partner is 0 is recorded as inserted.
 */
#include "diff/apted/common/residual.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "diff/apted/common/cost_model.h"
#include "diff/apted/common/emit.h"
#include "diff/apted/common/myers.h"
#include "diff/apted/common/prematch.h"
#include "diff/apted/common/resolve.h"
#include "diff/nodes.h"
#include "diff/nodes_identity.h"
#include "diff/parallel_sides.h"
#include "diff/text/chars.h"

namespace diff::apted::common::residual {

namespace {

// Limit handed to myers_lcs. When that returns no result, the callers carry on without matches
// instead of failing.
constexpr std::size_t kTreeBudget = 1000;
// Nodes of this size or more anchor a segment on their shape alone.
constexpr std::uint32_t kLargeAnchor = 50;
// Bounds the number of before entries times after entries, as each cell may cost a similarity
// computation. 64 by 64 entries give 4096 and are still compared; 64 by 65 give 4160 and are not.
constexpr std::size_t kMaxSimilarityCells = 4096;
// Needed for a pair in similarity_alignment. Leaves sharing 9 of 10 distinct tokens pass, 8 of 9
// do not.
constexpr float kSimilarEnough = 0.9f;
// Can be far lower than kSimilarEnough because mutual_best_alignment also demands that both
// entries prefer each other without a tie.
constexpr float kMutualBestFloor = 0.3f;
// Below this many nodes on either side the walks for unmatched roots are
// not worth a second thread.
constexpr std::size_t kParallelCollectNodes = 8'000;

const code::ASTNodeMetadata* record_of(const code::ASTMetadata& tree, NodeId id) {
  return tree.node_metadata.find(id);
}

std::optional<std::uint32_t> size_of(const code::ASTMetadata& tree, NodeId id) {
  return tree.subtree_sizes.get(id);
}

// A leaf here is a node of size 1 or without a size.
bool is_big(const code::ASTMetadata& tree, NodeId id) {
  auto size = size_of(tree, id);
  return size && *size > 1;
}

bool at_least(const code::ASTMetadata& tree, NodeId id, std::uint32_t n) {
  auto size = size_of(tree, id);
  return size && *size >= n;
}

// Missing shape hashes get keys of their own, as missing subtree hashes do.
std::vector<std::uint64_t> shape_keys(std::span<const NodeId> nodes, const code::ASTMetadata& tree,
                                      bool before_side) {
  std::vector<std::uint64_t> keys;
  keys.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const std::uint64_t* hash = tree.node_unordered_shape_hash.find(nodes[i]);
    // Before entries count down from UINT64_MAX in even steps (offsets 0, 2, 4), after entries use
    // the odd offsets (1, 3, 5). Two made-up keys therefore never equal each other, neither within
    // a side nor across, and nodes without a hash do not match by accident.
    keys.push_back(hash ? *hash : UINT64_MAX - 2 * i - (before_side ? 0 : 1));
  }
  return keys;
}

void prune_before(NodeId node, const code::ASTMetadata& tree, std::string_view label, ASTDiff& diff) {
  add_prune_mappings(node, tree, label, diff, kDeleteSide, MappingKind::Delete, subtree_del_cost);
}

void prune_after(NodeId node, const code::ASTMetadata& tree, std::string_view label, ASTDiff& diff) {
  add_prune_mappings(node, tree, label, diff, kInsertSide, MappingKind::Insert, subtree_del_cost);
}

// Empty only for a node without a record; a leaf with no text yields an empty string, which counts
// as a name when names are compared.
std::optional<std::string> text_of(const code::ASTMetadata& tree, NodeId node) {
  const code::ASTNodeMetadata* record = record_of(tree, node);
  if (!record) return std::nullopt;
  if (record->children.empty()) return std::string(record->text);
  // Inner records carry no text; theirs is that of their leaves.
  std::string text;
  diff::nodes::leaf_text(node, tree, text);
  return text;
}

// The underscore belongs to the suffix, so a kind like command_name qualifies while plain name
// does not.
bool is_word_kind_name(std::string_view kind) {
  constexpr std::string_view kSuffix = "_name";
  return kind.size() > 4 && kind.ends_with(kSuffix);
}

// Leaf reattachment looks for leaves recorded as inserted strictly below
// the big after nodes. Gathering them once per segment, by shape, gives
// what a search of the whole after tree per leaf would.
using LeavesByShape = absl::flat_hash_map<std::uint64_t, std::vector<NodeId>>;

// Reads insert records that are already in the diff, so it has to run after the big pairs of the
// segment are resolved.
LeavesByShape inserted_leaves_below(std::span<const NodeId> big_after,
                                    const code::ASTMetadata& after_tree, const ASTDiff& diff) {
  LeavesByShape out;
  std::vector<NodeId> stack;
  for (NodeId root : big_after) {
    const code::ASTNodeMetadata* record = record_of(after_tree, root);
    // The walk starts at the children, which keeps the big node itself out of the result.
    if (record) stack.assign(record->children.begin(), record->children.end());
    while (!stack.empty()) {
      const NodeId node = stack.back();
      stack.pop_back();
      if (const code::ASTNodeMetadata* r = record_of(after_tree, node))
        stack.insert(stack.end(), r->children.begin(), r->children.end());
      // Inner nodes are passed over only after their children went onto the stack, so leaves at
      // any depth are reached.
      if (is_big(after_tree, node)) continue;
      auto partner = diff.after_to_before.get(node);
      const std::uint64_t* shape = after_tree.node_unordered_shape_hash.find(node);
      // A missing partner means the leaf is not settled yet and a nonzero one means it is paired;
      // neither may be taken over.
      if (partner && *partner == 0 && shape) out[*shape].push_back(node);
    }
  }
  return out;
}

// The one candidate of this shape still recorded as inserted.
std::optional<NodeId> reattachment_target(std::uint64_t shape, const LeavesByShape& leaves,
                                          const ASTDiff& diff) {
  auto it = leaves.find(shape);
  if (it == leaves.end()) return std::nullopt;
  std::optional<NodeId> found;
  for (NodeId a : it->second) {
    // The index is a snapshot, so the diff is asked again. If one leaf of this shape was inserted
    // and the segment has two matching before leaves, the first takes it and the second finds
    // nothing here.
    auto partner = diff.after_to_before.get(a);
    if (!partner || *partner != 0) continue;
    // Two open candidates make the choice arbitrary, so neither is used.
    if (found) return std::nullopt;
    found = a;
  }
  return found;
}

// Every root of the segment should end with an entry in the diff, which is why each branch either
// resolves or prunes all it is given. mask is the operator family mask computed once by
// resolve_residual.
void resolve_segment(std::span<const NodeId> bs, std::span<const NodeId> as,
                     const code::ASTMetadata& before_tree, const code::ASTMetadata& after_tree,
                     const std::uint32_t& mask, ASTDiff& diff) {
  if (bs.empty()) {
    for (NodeId a : as) prune_after(a, after_tree, kLabel, diff);
    return;
  }
  // Position alone decides here, without looking at similarity: the third before root goes with
  // the third after root. Two empty sides never get this far, as the check above returns first.
  if (bs.size() == as.size()) {
    for (std::size_t i = 0; i < bs.size(); ++i)
      resolve_residual_pair(bs[i], as[i], before_tree, after_tree, mask, kLabel, diff);
    return;
  }
  if (as.empty()) {
    for (NodeId b : bs) prune_before(b, before_tree, kLabel, diff);
    return;
  }
  std::vector<NodeId> big_before, big_after;
  for (NodeId b : bs)
    if (is_big(before_tree, b)) big_before.push_back(b);
  for (NodeId a : as)
    if (is_big(after_tree, a)) big_after.push_back(a);
  // Without big nodes, or with different numbers of them, position says nothing about which belong
  // together. With {leaf, big} against {big} the counts are 1 and 1, so the big ones pair and the
  // leaf is handled below.
  if (big_before.empty() || big_before.size() != big_after.size()) {
    resolve_unequal_segment_via_kind_only_anchors(bs, as, before_tree, after_tree, kLabel, diff);
    return;
  }
  for (std::size_t i = 0; i < big_before.size(); ++i)
    resolve_residual_pair(big_before[i], big_after[i], before_tree, after_tree, mask, kLabel, diff);
  std::optional<LeavesByShape> inserted;
  for (NodeId b : bs) {
    if (is_big(before_tree, b) || diff.before_to_after.contains(b)) continue;
    const std::uint64_t* shape = before_tree.node_unordered_shape_hash.find(b);
    if (!shape) continue;
    // Built on first need, since many segments have no open leaf with a shape hash, and then
    // reused for the remaining leaves. reattachment_target makes up for changes to the diff in the
    // meantime.
    if (!inserted) inserted = inserted_leaves_below(big_after, after_tree, diff);
    if (auto a = reattachment_target(*shape, *inserted, diff)) {
      // The leaf is about to get a real partner, so its insert record has to go first; otherwise
      // it would be recorded as inserted and paired at once.
      diff.remove_insert_mapping(*a);
      resolve::resolve_forest({b}, {*a}, before_tree, after_tree, mask, kLabel, diff);
    }
  }
  // Leaves that found no place below a big node become deletions, and open after leaves become
  // insertions. The contains checks keep entries written by the steps above.
  for (NodeId b : bs)
    if (!is_big(before_tree, b) && !diff.before_to_after.contains(b))
      prune_before(b, before_tree, kLabel, diff);
  for (NodeId a : as)
    if (!is_big(after_tree, a) && !diff.after_to_before.contains(a))
      prune_after(a, after_tree, kLabel, diff);
}

}  // namespace

namespace {

// collect_unmatched_roots for the node at `preorder`; its children follow
// it in preorder, each after the previous one's subtree.
bool collect_unmatched_roots_at(std::uint32_t preorder, const code::ASTMetadata& tree, const DirectionMap& side,
                                std::vector<NodeId>& out) {
  // Becomes true when this node or anything below it has an entry on this side.
  bool held = side.contains_at(*tree.index, preorder);
  std::uint32_t child = preorder + 1;
  for (NodeId id : tree.node_metadata.by_preorder(preorder).children) {
    const std::size_t mark = out.size();
    // A child with an entry somewhere in its subtree cannot be a root itself, so the roots found
    // inside it stay in out. Otherwise the child replaces them: for an unmapped child with two
    // leaves the recursion adds both leaves, resize drops them again and the child alone is added.
    if (collect_unmatched_roots_at(child, tree, side, out)) {
      held = true;
    } else {
      out.resize(mark);
      out.push_back(id);
    }
    // Skips the child's whole subtree. For a node at 0 whose children have sizes 3 and 2, the
    // children sit at 1 and 4.
    child += tree.subtree_sizes.by_preorder(child);
  }
  return held;
}

}  // namespace

// Returns whether the subtree holds any entry. The node itself is never added, so on false the
// caller has to use it in place of the children gathered in out.
bool collect_unmatched_roots(NodeId node, const code::ASTMetadata& tree, const DirectionMap& side,
                             std::vector<NodeId>& out) {
  const auto preorder = tree.preorder_of(node);
  if (!preorder) return side.contains(node);
  return collect_unmatched_roots_at(*preorder, tree, side, out);
}

std::vector<NodeId> filter_mapped_nodes(std::span<const NodeId> roots, const DirectionMap& side) {
  std::vector<NodeId> kept;
  kept.reserve(roots.size());
  for (NodeId root : roots)
    if (!side.contains(root)) kept.push_back(root);
  return kept;
}

namespace text_token_jaccard {

// The views point into text, which must outlive the set. Runs of word characters form one token
// and every other visible character is a token of its own, so "ab == ab" gives just "ab" and "=".
// Stepping by decoded length keeps multi-byte characters whole.
absl::flat_hash_set<std::string_view> tokens(std::string_view text) {
  absl::flat_hash_set<std::string_view> set;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto c = diff::text::decode_char(text, pos);
    if (diff::text::is_word_char(c.code)) {
      std::size_t end = pos + c.length;
      while (end < text.size()) {
        const auto next = diff::text::decode_char(text, end);
        if (!diff::text::is_word_char(next.code)) break;
        end += next.length;
      }
      set.insert(text.substr(pos, end - pos));
      pos = end;
      continue;
    }
    if (!diff::text::is_whitespace(c.code)) set.insert(text.substr(pos, c.length));
    pos += c.length;
  }
  return set;
}

}  // namespace text_token_jaccard

// Two leaves with visible text are compared by their tokens; any other combination, also a leaf
// against an inner node, falls back to the sketches.
float entry_similarity(const code::ASTMetadata& before_tree, NodeId before,
                       const code::ASTMetadata& after_tree, NodeId after) {
  auto leaf_text = [](const code::ASTMetadata& tree, NodeId id) -> std::optional<std::string_view> {
    const code::ASTNodeMetadata* record = record_of(tree, id);
    if (!record || !record->children.empty()) return std::nullopt;
    if (diff::text::trim_whitespace(record->text).empty()) return std::nullopt;
    return record->text;
  };
  const auto tb = leaf_text(before_tree, before);
  const auto ta = leaf_text(after_tree, after);
  if (tb && ta) {
    const auto a = text_token_jaccard::tokens(*tb);
    const auto b = text_token_jaccard::tokens(*ta);
    // Without this check total would be 0 and the division below would yield NaN.
    if (a.empty() && b.empty()) return 1.0f;
    std::size_t shared = 0;
    for (std::string_view token : a) shared += b.contains(token) ? 1 : 0;
    // Shared tokens are in both sizes and must be counted once. {x, =, 1} and {x, =, 2} share 2,
    // so total is 3 + 3 - 2 = 4 and the score 0.5.
    const std::size_t total = a.size() + b.size() - shared;
    return static_cast<float>(shared) / static_cast<float>(total);
  }
  const auto sb = before_tree.sketches.get(before);
  const auto sa = after_tree.sketches.get(after);
  // A score of 0 is below both thresholds, so entries without a sketch are never paired by
  // similarity.
  if (!sb || !sa) return 0.0f;
  return code::similarity::SimilaritySketch::jaccard(*sb, *sa);
}

absl::flat_hash_map<std::uint64_t, std::size_t> count_occurrences(std::span<const std::uint64_t> keys) {
  absl::flat_hash_map<std::uint64_t, std::size_t> counts;
  for (std::uint64_t key : keys) ++counts[key];
  return counts;
}

void resolve_residual_pair(NodeId before, NodeId after, const code::ASTMetadata& before_tree,
                           const code::ASTMetadata& after_tree, const std::uint32_t& family_mask,
                           std::string_view label, ASTDiff& diff) {
  // Has to come before resolve_forest, which then works around the pinned elements. If any were
  // pinned, the rest of the pair is recorded under kDataLiteralLabel instead of the caller's
  // label.
  const bool elements = prematch::prematch_identical_data_literal_elements(
      before, after, before_tree, after_tree, label, diff);
  resolve::resolve_forest({before}, {after}, before_tree, after_tree, family_mask,
                          elements ? prematch::kDataLiteralLabel : label, diff);
}

// Takes the first child that looks like a name and stops there, even if a later child would
// qualify as well.
std::optional<std::string> entry_name(const code::ASTMetadata& tree, NodeId node) {
  const code::ASTNodeMetadata* record = record_of(tree, node);
  if (!record) return std::nullopt;
  for (NodeId child : record->children) {
    const code::ASTNodeMetadata* rc = record_of(tree, child);
    if (rc && (diff::nodes::is_identifier_kind(rc->kind) || is_word_kind_name(rc->kind)))
      return text_of(tree, child);
  }
  return std::nullopt;
}

namespace align_segment_by_mutual_similarity {

// Stricter than entry_name: kinds that merely end in _name do not count.
std::optional<std::string> declared_name(const code::ASTMetadata& tree, NodeId node) {
  const code::ASTNodeMetadata* record = record_of(tree, node);
  if (!record) return std::nullopt;
  for (NodeId child : record->children) {
    const code::ASTNodeMetadata* rc = record_of(tree, child);
    if (rc && diff::nodes::is_identifier_kind(rc->kind)) return text_of(tree, child);
  }
  return std::nullopt;
}

}  // namespace align_segment_by_mutual_similarity

// Both lists keep a slot for nameless entries, so that vetoes can use the same indices as the
// spans.
NameGuard NameGuard::build(std::span<const NodeId> before, std::span<const NodeId> after,
                           const code::ASTMetadata& before_tree, const code::ASTMetadata& after_tree) {
  NameGuard guard;
  for (NodeId b : before) guard.before.push_back(entry_name(before_tree, b));
  for (NodeId a : after) guard.after.push_back(entry_name(after_tree, a));
  return guard;
}

// Forbids a pair whose names differ when either name also occurs on the other side, as that entry
// has a better partner there. With before {a, b} and after {b, c}, pairing a with b is vetoed
// because b exists before, and b with c because b exists after. Pairing a with c is allowed and
// amounts to a rename.
bool NameGuard::vetoes(std::size_t i, std::size_t j) const {
  const auto& nb = before[i];
  const auto& na = after[j];
  if (!nb || !na || *nb == *na) return false;
  return std::find(after.begin(), after.end(), nb) != after.end() ||
         std::find(before.begin(), before.end(), na) != before.end();
}

// Finds the pairs with the highest total similarity that keep the order on both sides. With scores
// 0.95 for (0,0), 1.0 for (0,1) and 0.95 for (1,1), it takes the first and last for 1.9 rather
// than the single best one.
Pairs similarity_alignment(std::span<const NodeId> before, std::span<const NodeId> after,
                           const code::ASTMetadata& before_tree,
                           const code::ASTMetadata& after_tree, const NameGuard& guard) {
  const std::size_t n = before.size(), m = after.size();
  std::vector<float> s(n * m, 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < m; ++j) {
      if (guard.vetoes(i, j)) continue;
      const float e = entry_similarity(before_tree, before[i], after_tree, after[j]);
      // Vetoed and too dissimilar cells keep 0, which the steps below read as "may not be paired".
      if (e >= kSimilarEnough) s[i * m + j] = e;
    }
  }
  // Row 0 and column 0 stand for an empty prefix and stay 0, so entry i of before belongs to row i
  // + 1.
  std::vector<float> dp((n + 1) * (m + 1), 0.0f);
  auto at = [&](std::size_t i, std::size_t j) -> float& { return dp[i * (m + 1) + j]; };
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      const float score = s[(i - 1) * m + (j - 1)];
      const float diag = score > 0.0f ? at(i - 1, j - 1) + score : 0.0f;
      at(i, j) = std::max({at(i - 1, j), at(i, j - 1), diag});
    }
  }
  Pairs pairs;
  std::size_t i = n, j = m;
  while (i > 0 && j > 0) {
    const float score = s[(i - 1) * m + (j - 1)];
    // Checks whether the diagonal step explains the value of this cell. The sums are floats, hence
    // the tolerance instead of an exact comparison.
    if (score > 0.0f && std::fabs(at(i, j) - (at(i - 1, j - 1) + score)) <
                            std::numeric_limits<float>::epsilon()) {
      pairs.emplace_back(i - 1, j - 1);
      --i;
      --j;
    } else if (at(i - 1, j) >= at(i, j - 1)) {
      --i;
    } else {
      --j;
    }
  }
  // The walk ran from the end, and callers get the pairs in ascending order.
  std::reverse(pairs.begin(), pairs.end());
  return pairs;
}

// Pairs entries that are each other's single best match. The result is all or nothing: either
// every entry of the shorter side has a partner and the order is kept, or the list is empty.
Pairs mutual_best_alignment(std::span<const NodeId> before, std::span<const NodeId> after,
                            const code::ASTMetadata& before_tree,
                            const code::ASTMetadata& after_tree, const NameGuard& guard) {
  const std::size_t n = before.size(), m = after.size();
  std::vector<float> s(n * m, 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    const code::ASTNodeMetadata* rb = record_of(before_tree, before[i]);
    for (std::size_t j = 0; j < m; ++j) {
      const code::ASTNodeMetadata* ra = record_of(after_tree, after[j]);
      // An entry with a record never matches one without; past this line both pointers are null or
      // neither is, so testing rb is enough.
      if ((rb == nullptr) != (ra == nullptr)) continue;
      if (rb && rb->kind != ra->kind) continue;
      // For references the name is what counts, so two that name different things keep a score of
      // 0 however alike they look. NameGuard alone would let them through if neither name occurred
      // on the other side.
      if (rb && diff::nodes::is_reference(rb->kind, before_tree.language)) {
        auto db = align_segment_by_mutual_similarity::declared_name(before_tree, before[i]);
        auto da = align_segment_by_mutual_similarity::declared_name(after_tree, after[j]);
        if (db && da && *db != *da) continue;
      }
      if (guard.vetoes(i, j)) continue;
      s[i * m + j] = entry_similarity(before_tree, before[i], after_tree, after[j]);
    }
  }
  constexpr std::size_t kNone = SIZE_MAX;
  // The position of the unique maximum of a line, when it is high enough.
  auto best = [&](std::size_t count, auto score) {
    std::size_t at = kNone;
    // Lies below any score, so the first value always becomes the top, even a 0.
    float top = -1.0f;
    bool unique = false;
    for (std::size_t k = 0; k < count; ++k) {
      const float v = score(k);
      if (v > top) {
        top = v;
        at = k;
        unique = true;
      } else if (v == top) {
        // A tie removes the claim to uniqueness until a higher value comes along: 0.4, 0.4, 0.7
        // yields position 2, while 0.7, 0.7 yields kNone.
        unique = false;
      }
    }
    return unique && top >= kMutualBestFloor ? at : kNone;
  };
  std::vector<std::size_t> row_best(n), col_best(m);
  for (std::size_t i = 0; i < n; ++i) row_best[i] = best(m, [&](std::size_t j) { return s[i * m + j]; });
  for (std::size_t j = 0; j < m; ++j) col_best[j] = best(n, [&](std::size_t i) { return s[i * m + j]; });
  Pairs pairs;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = row_best[i];
    if (j != kNone && col_best[j] == i) pairs.emplace_back(i, j);
  }
  // The pairs are sorted by before index, so a falling after index means that two of them cross.
  // One crossing discards the whole result.
  for (std::size_t k = 1; k < pairs.size(); ++k)
    if (pairs[k].second <= pairs[k - 1].second) return {};
  if (pairs.size() != std::min(n, m)) return {};
  return pairs;
}

// Pairs what it can through anchors and prunes everything else, so each entry is settled when it
// returns.
void resolve_unequal_segment_via_kind_only_anchors(std::span<const NodeId> before,
                                                   std::span<const NodeId> after,
                                                   const code::ASTMetadata& before_tree,
                                                   const code::ASTMetadata& after_tree,
                                                   std::string_view label, ASTDiff& diff) {
  const std::vector<std::uint64_t> kb = shape_keys(before, before_tree, true);
  const std::vector<std::uint64_t> ka = shape_keys(after, after_tree, false);
  const auto count_b = count_occurrences(kb);
  const auto count_a = count_occurrences(ka);
  // Exceeding the budget counts as having no matches, which leads to the similarity branch below.
  const auto matches = myers::myers_lcs(kb, ka, kTreeBudget).value_or(std::vector<myers::Match>{});

  auto large = [&](std::size_t i, std::size_t j) {
    return at_least(before_tree, before[i], kLargeAnchor) && at_least(after_tree, after[j], kLargeAnchor);
  };
  Pairs pairs;
  // One large match is enough to rule out the similarity comparison, even if the uniqueness test
  // then rejects all of them. A shape seen twice on a side is no anchor, since it does not tell
  // which copy is meant.
  if (std::any_of(matches.begin(), matches.end(), [&](const auto& m) { return large(m.first, m.second); })) {
    for (const auto& [i, j] : matches)
      if (large(i, j) && count_b.at(kb[i]) == 1 && count_a.at(ka[j]) == 1) pairs.emplace_back(i, j);
  } else if (!before.empty() && !after.empty() && before.size() * after.size() <= kMaxSimilarityCells) {
    const NameGuard guard = NameGuard::build(before, after, before_tree, after_tree);
    pairs = similarity_alignment(before, after, before_tree, after_tree, guard);
    // The looser method runs only if no pair reached kSimilarEnough. Should both find nothing, or
    // the segment be too big to compare, all entries are pruned.
    if (pairs.empty()) pairs = mutual_best_alignment(before, after, before_tree, after_tree, guard);
  }

  const std::uint32_t mask = diff::nodes::language_operator_family_mask(before_tree.language);
  std::vector<bool> used_before(before.size()), used_after(after.size());
  for (const auto& [i, j] : pairs) {
    resolve_residual_pair(before[i], after[j], before_tree, after_tree, mask, label, diff);
    used_before[i] = used_after[j] = true;
  }
  for (std::size_t i = 0; i < before.size(); ++i)
    if (!used_before[i]) prune_before(before[i], before_tree, label, diff);
  for (std::size_t j = 0; j < after.size(); ++j)
    if (!used_after[j]) prune_after(after[j], after_tree, label, diff);
}

void resolve_residual(const code::ASTMetadata& before_tree, const code::ASTMetadata& after_tree,
                      ASTDiff& diff) {
  const NodeId before_root = before_tree.root();
  const NodeId after_root = after_tree.root();
  // Node id 0 stands for no node, so without a root on both sides there is nothing to resolve and
  // the diff stays as it is.
  if (before_root == 0 || after_root == 0) return;

  // Each side's walk reads only its own half of the diff.
  auto roots_of = [&](NodeId root, const code::ASTMetadata& tree, const DirectionMap& side) {
    std::vector<NodeId> roots;
    // False means that nothing in the tree has an entry. The children collected so far are then
    // replaced by the root, which is resolved as one piece.
    if (!collect_unmatched_roots(root, tree, side, roots)) roots = {root};
    return roots;
  };
  auto [roots_before, roots_after] = sides_at_once_if(
      before_tree.node_count() >= kParallelCollectNodes && after_tree.node_count() >= kParallelCollectNodes,
      [&] { return roots_of(before_root, before_tree, diff.before_to_after); },
      [&] { return roots_of(after_root, after_tree, diff.after_to_before); });

  if (const auto matches = myers::myers_lcs(myers::subtree_hash_keys(roots_before, before_tree, true),
                                            myers::subtree_hash_keys(roots_after, after_tree, false),
                                            kTreeBudget)) {
    // Equal keys are not enough, because nodes without a subtree hash carry substitute keys; the
    // hashes themselves are compared before a subtree is mapped as identical.
    for (const auto& [i, j] : *matches)
      if (myers::same_subtree_hash(roots_before[i], roots_after[j], before_tree, after_tree))
        emit_identical_subtree(roots_before[i], roots_after[j], before_tree, after_tree, kLabel, diff);
  }

  const std::uint32_t mask = diff::nodes::language_operator_family_mask(before_tree.language);
  // Must follow the loop above: the split uses the mappings in the diff as its boundaries, and the
  // identical subtrees just emitted are among them.
  for (const myers::Segment& segment : myers::split_into_anchored_segments(roots_before, roots_after, diff))
    resolve_segment(segment.before, segment.after, before_tree, after_tree, mask, diff);
}

}  // namespace diff::apted::common::residual
