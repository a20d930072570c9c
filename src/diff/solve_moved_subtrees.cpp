/*
 * Pairs deleted subtrees with identical ones elsewhere on the after side. solve takes the
 * candidates largest first, looks each one up by hash, drops copies that are claimed or partly
 * paired, narrows the rest by context, reference kind and paired ancestor, then maps the two
 * subtrees node for node. Two pieces of state keep later candidates off earlier moves: the claimed
 * sets cover the moved nodes themselves, and the FreeSubtrees memos are reset for their ancestors.
 * Both must be updated after a move, before the next candidate is looked at.
 */
#include "diff/solve_moved_subtrees.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <tree_sitter/api.h>

#include "common/slice.h"
#include "common/utf8.h"
#include "diff/nodes.h"
#include "diff/text/chars.h"
#include "diff/unicode.h"

namespace diff::solve_moved_subtrees {

namespace {

constexpr ASTMapping kMoved{MappingOrigin::Tag::MovedSubtrees, 0, MappingKind::Identical};

// Counts runs of alphanumeric characters, so punctuation separates words and is never one itself:
// `# x = 1` gives two, `x` and `1`. The loop advances by the decoded length and needs it to be at
// least one byte.
std::size_t word_count(std::string_view text) {
  std::size_t words = 0;
  bool in_word = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const text::DecodedChar c = text::decode_char(text, pos);
    const bool word_char = unicode::is_alphanumeric(c.code);
    if (word_char && !in_word) ++words;
    in_word = word_char;
    pos += c.length;
  }
  return words;
}

// Some grammars give a comment as an inner node whose words are its own
// text around a delimiter child (a `//` token), not a leaf's text; its
// words are then read from the source span, as a leaf's would be.
std::string_view comment_text(NodeId id, const code::ASTNodeMetadata& m, const code::ASTMetadata& meta,
                              std::string_view source) {
  if (m.children.empty()) return m.text;
  const TSNode* node = meta.nodes ? meta.nodes->find(id) : nullptr;
  // Without a syntax node, or with a span reaching past the source, the result is empty and counts
  // as zero words, so the comment can then qualify by size alone.
  if (!node || ts_node_end_byte(*node) > source.size()) return {};
  const std::string_view span = common::slice(source, ts_node_start_byte(*node), ts_node_end_byte(*node));
  return common::is_valid_utf8(span) ? span : std::string_view{};
}

// Whether the whole subtree of a node is free to move, remembered per node.
// `blocks` says whether one node's own entry rules its subtree out.
class FreeSubtrees {
 public:
  FreeSubtrees(const code::ASTMetadata& meta, const DirectionMap& held, bool before_side)
      : meta_(meta), held_(held), before_side_(before_side) {}

  // Depth-first walk with an explicit stack of nodes, each with the index of its next child. A
  // node is remembered as free once its last child has passed; one blocked descendant makes the
  // whole stack false, since the stack holds its ancestors.
  bool test(NodeId root) {
    if (auto it = memo_.find(root); it != memo_.end()) return it->second;
    if (blocks(root)) return memo_[root] = false;
    if (!before_side_ && meta_.node_metadata.empty()) return memo_[root] = true;
    std::vector<std::pair<NodeId, std::size_t>> stack{{root, 0}};
    while (!stack.empty()) {
      auto& [node, next] = stack.back();
      const code::ASTNodeMetadata* m = meta_.node_metadata.find(node);
      if (!m || next == m->children.size()) {
        memo_[node] = true;
        stack.pop_back();
        continue;
      }
      // `next` refers into the stack, so it must be advanced before emplace_back, which may move
      // the elements.
      const NodeId child = m->children[next++];
      if (auto it = memo_.find(child); it != memo_.end()) {
        if (it->second) continue;
        return fail(stack);
      }
      if (blocks(child)) {
        memo_[child] = false;
        return fail(stack);
      }
      stack.emplace_back(child, 0);
    }
    return true;
  }

  // After a move the subtree and its ancestors are no longer free.
  void invalidate(NodeId node) {
    // The climb can stop at a node already false, because test leaves no true answer above a false
    // one. Nodes below the moved root keep their old answers; solve skips these through its
    // claimed sets before it calls test.
    for (std::optional<NodeId> at = node; at; at = meta_.parents.get(*at)) {
      auto [it, inserted] = memo_.try_emplace(*at, false);
      const bool was_false = !inserted && !it->second;
      it->second = false;
      if (was_false) break;
    }
  }

 private:
  // The two sides differ on a missing entry. An empty optional is unequal to 0, so a before node
  // must be recorded as deleted to be free, while an after node is blocked only by a real partner
  // and is free with no entry.
  bool blocks(NodeId id) const {
    const auto partner = held_.get(id);
    return before_side_ ? partner != NodeId{0} : partner && *partner != 0;
  }
  bool fail(std::vector<std::pair<NodeId, std::size_t>>& stack) {
    for (const auto& [node, next] : stack) memo_[node] = false;
    return false;
  }

  const code::ASTMetadata& meta_;
  const DirectionMap& held_;
  bool before_side_;
  code::NodeMap<bool> memo_;
};

bool is_proper_ancestor(NodeId ancestor, NodeId node, const code::ASTMetadata& meta) {
  for (auto at = meta.parents.get(node); at; at = meta.parents.get(*at))
    if (*at == ancestor) return true;
  return false;
}

// A small subtree moves only within one paired ancestor: its nearest
// paired ancestor's partner must enclose the copy, and that ancestor may
// not be the root, whose pairing says nothing about where code belongs.
bool inside_paired_ancestor(NodeId node, NodeId copy, const code::ASTMetadata& before_meta,
                            const code::ASTMetadata& after_meta, const DirectionMap& before_to_after) {
  // Ancestors that are unpaired, or whose partner does not enclose the copy, are passed over. The
  // first that does enclose it decides, and counts only if it has a parent of its own.
  for (auto p = before_meta.parents.get(node); p; p = before_meta.parents.get(*p)) {
    const auto partner = before_to_after.get(*p);
    if (!partner || *partner == 0) continue;
    if (is_proper_ancestor(*partner, copy, after_meta)) return before_meta.parents.get(*p).has_value();
  }
  return false;
}

}  // namespace

std::vector<std::tuple<std::uint32_t, std::uint32_t, NodeId>> candidates(
    const code::ASTMetadata& before_meta, std::string_view before_text, const DirectionMap& before_to_after) {
  std::vector<std::tuple<std::uint32_t, std::uint32_t, NodeId>> out;
  for (const auto& [id, partner] : before_to_after.nodes()) {
    if (partner != 0) continue;
    const auto size = before_meta.subtree_sizes.get(id);
    const code::ASTNodeMetadata* meta = before_meta.node_metadata.find(id);
    if (!size || !meta) continue;
    // `b + c` has four nodes and qualifies by size; `-b` has three and does not. A smaller comment
    // needs three words, so `# two words` stays out.
    const bool seed = *size > 3 || (meta->kind.find("comment") != std::string_view::npos &&
                                     word_count(comment_text(id, *meta, before_meta, before_text)) >= 3);
    if (seed) out.emplace_back(*size, meta->start_byte, id);
  }
  // Zero-width nodes can share size and start; document order settles them.
  std::sort(out.begin(), out.end(), [&](const auto& x, const auto& y) {
    // Larger subtrees come first, so that an outer one moves whole and its descendants, which may
    // be candidates too, are found claimed later.
    if (std::get<0>(x) != std::get<0>(y)) return std::get<0>(x) > std::get<0>(y);
    if (std::get<1>(x) != std::get<1>(y)) return std::get<1>(x) < std::get<1>(y);
    return before_meta.node_metadata.at(std::get<2>(x)).preorder_index <
           before_meta.node_metadata.at(std::get<2>(y)).preorder_index;
  });
  return out;
}

bool clearly_better(float best, float second) { return best - second >= kContextMargin; }

std::optional<NodeId> disambiguate_by_context(NodeId node, std::span<const NodeId> copies,
                                              const code::ASTMetadata& before_meta,
                                              const code::ASTMetadata& after_meta) {
  if (copies.size() > kMaxScoredCopies) return std::nullopt;
  const auto parent = before_meta.parents.get(node);
  if (!parent) return std::nullopt;
  const std::optional<code::similarity::SimilaritySketch> sketch = before_meta.sketches.get(*parent);
  if (!sketch) return std::nullopt;
  std::vector<std::pair<float, NodeId>> scores;
  for (NodeId copy : copies) {
    const auto copy_parent = after_meta.parents.get(copy);
    if (!copy_parent) continue;
    const std::optional<code::similarity::SimilaritySketch> other = after_meta.sketches.get(*copy_parent);
    if (!other) continue;
    scores.emplace_back(code::similarity::SimilaritySketch::jaccard(*sketch, *other), copy);
  }
  // With one scored copy there is no runner-up to measure against, so nothing is chosen. Two
  // leading copies under the same parent score alike and are not separated either.
  if (scores.size() < 2) return std::nullopt;
  std::stable_sort(scores.begin(), scores.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
  if (clearly_better(scores[0].first, scores[1].first)) return scores[0].second;
  return std::nullopt;
}

std::optional<std::string_view> outermost_unmapped_reference_kind(NodeId node, const code::ASTMetadata& meta,
                                                                  const DirectionMap& held,
                                                                  code::Language language) {
  // A hit further up overwrites the last, so the outermost remains. The node itself is not checked
  // against `held`; the climb ends at the first ancestor that is paired or has no entry.
  std::optional<std::string_view> result;
  for (std::optional<NodeId> g = node; g; g = meta.parents.get(*g)) {
    if (*g != node) {
      const auto partner = held.get(*g);
      if (!partner || *partner != 0) break;
    }
    const code::ASTNodeMetadata* m = meta.node_metadata.find(*g);
    if (m && nodes::is_reference(m->kind, language)) result = m->kind;
  }
  return result;
}

void claim_subtree(NodeId node, const code::ASTMetadata& meta, code::NodeSet& claimed) {
  std::vector<NodeId> stack{node};
  while (!stack.empty()) {
    const NodeId id = stack.back();
    stack.pop_back();
    claimed.insert(id);
    if (const code::ASTNodeMetadata* m = meta.node_metadata.find(id))
      stack.insert(stack.end(), m->children.begin(), m->children.end());
  }
}

void solve(const code::ASTMetadata& before_meta, std::string_view before_text, const code::ASTMetadata& after_meta,
           const NodeCache& cache, code::Language language, ASTDiff& diff) {
  code::NodeSet claimed_before, claimed_after;
  FreeSubtrees free_before(before_meta, diff.before_to_after, true);
  FreeSubtrees free_after(after_meta, diff.after_to_before, false);
  auto start_byte = [&](NodeId id) {
    auto it = cache.after.find(id);
    return it ? ts_node_start_byte(*it) : std::numeric_limits<std::uint64_t>::max();
  };

  for (const auto& [size, start, x] : candidates(before_meta, before_text, diff.before_to_after)) {
    if (claimed_before.contains(x)) continue;
    const auto hash = before_meta.node_hash.get(x);
    if (!hash) continue;
    const std::span<const NodeId> same = after_meta.nodes_by_hash.find(*hash);
    if (same.empty()) continue;
    // x itself is deleted, but a node inside it may be paired, like `d` in `b + c * d`; then x
    // does not move.
    if (!free_before.test(x)) continue;
    std::vector<NodeId> copies;
    for (NodeId c : same)
      if (!claimed_after.contains(c) && free_after.test(c)) copies.push_back(c);
    if (copies.empty()) continue;
    if (copies.size() > 1) {
      std::stable_sort(copies.begin(), copies.end(), [&](NodeId p, NodeId q) { return start_byte(p) < start_byte(q); });
      // Up to seven nodes, context must single out one copy or x stays deleted. From eight on, the
      // earliest copy that passes the checks below is taken.
      if (size <= 7) {
        const auto best = disambiguate_by_context(x, copies, before_meta, after_meta);
        if (!best) continue;
        copies = {*best};
      }
    }
    const auto kx = outermost_unmapped_reference_kind(x, before_meta, diff.before_to_after, language);
    // Only comments get here with fewer than four nodes, as candidates asks for more than three
    // from all else.
    const bool small = size < 4;
    std::optional<NodeId> taken;
    for (NodeId c : copies) {
      if (outermost_unmapped_reference_kind(c, after_meta, diff.after_to_before, language) != kx) continue;
      if (small && !inside_paired_ancestor(x, c, before_meta, after_meta, diff.before_to_after)) continue;
      taken = c;
      break;
    }
    if (!taken) continue;

    std::vector<std::pair<NodeId, NodeId>> stack{{x, *taken}};
    while (!stack.empty()) {
      auto [u, v] = stack.back();
      stack.pop_back();
      // The deleted and inserted marks go before the pair is added. v may have no mark at all,
      // since free_after accepts nodes without an entry.
      diff.remove_delete_mapping(u);
      diff.remove_insert_mapping(v);
      diff.add_mapping(u, v, kMoved);
      const code::ASTNodeMetadata* um = before_meta.node_metadata.find(u);
      const code::ASTNodeMetadata* vm = after_meta.node_metadata.find(v);
      if (!um || !vm) continue;
      // Children are pushed last to first, so pairs are recorded in document order; the smaller
      // count keeps both indexes in range.
      for (std::size_t i = std::min(um->children.size(), vm->children.size()); i-- > 0;)
        stack.emplace_back(um->children[i], vm->children[i]);
    }
    claim_subtree(x, before_meta, claimed_before);
    claim_subtree(*taken, after_meta, claimed_after);
    free_before.invalidate(x);
    free_after.invalidate(*taken);
  }
}

}  // namespace diff::solve_moved_subtrees
