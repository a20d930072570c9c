/*
 * Moves the pairing of a statement body from an inner block to the outer block that now wraps it.
 * solve first gathers the Identical body pairs in a fixed order, then climbs from each after block
 * towards the partner of the before block's parent. If the topmost block on that path has the same
 * kind and the same delimiters and is still free, repoint moves three pairs: the body, its opening
 * and its closing delimiter. The checks for a candidate all come before its first repoint, so the
 * three move together or not at all.
 */
#include "diff/solve_wrapped_blocks.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "diff/nodes.h"

namespace diff::solve_wrapped_blocks {

namespace {

// Wrappers deeper than this are not taken for a wrapping.
constexpr int kMaxWrappers = 5;

// The body becomes a Match, since the outer block now holds the wrapper and no longer equals the
// old body. The delimiters are the same tokens as before and stay Identical.
constexpr ASTMapping kBlock{MappingOrigin::Tag::WrappedBlocks, 0, MappingKind::Match};
constexpr ASTMapping kDelimiter{MappingOrigin::Tag::WrappedBlocks, 0, MappingKind::Identical};

bool is_leaf(const code::ASTMetadata& meta, NodeId id) {
  const code::ASTNodeMetadata* m = meta.node_metadata.find(id);
  return m && m->children.empty();
}

// Gives x a new partner. The old pair must leave the mappings and both direction maps, or
// old_partner would still look paired. If new_partner was already recorded as an insert (partner
// 0), that record goes first, so the node does not end up both inserted and matched.
void repoint(ASTDiff& diff, NodeId x, NodeId old_partner, NodeId new_partner, const ASTMapping& mapping) {
  diff.mappings.erase(code::NodePair{x, old_partner});
  diff.before_to_after.erase(x);
  diff.after_to_before.erase(old_partner);
  if (diff.after_to_before.get(new_partner) == NodeId{0}) diff.remove_insert_mapping(new_partner);
  diff.add_mapping(x, new_partner, mapping);
}

}  // namespace

std::optional<std::pair<NodeId, NodeId>> View::delimiters(const code::ASTMetadata& meta, NodeId node) {
  const code::ASTNodeMetadata* m = meta.node_metadata.find(node);
  if (!m || m->children.size() < 2) return std::nullopt;
  const NodeId first = m->children.front();
  const NodeId last = m->children.back();
  if (!is_leaf(meta, first) || !is_leaf(meta, last)) return std::nullopt;
  return std::pair{first, last};
}

bool View::same_token(NodeId before, NodeId after) const {
  const code::ASTNodeMetadata* b = before_.node_metadata.find(before);
  const code::ASTNodeMetadata* a = after_.node_metadata.find(after);
  return b && a && b->kind == a->kind && b->text == a->text;
}

// Undecided and deleted nodes both come back as nullopt, so callers need no separate test for 0.
std::optional<NodeId> View::partner_of_kept(NodeId before) const {
  const auto partner = diff_.before_to_after.get(before);
  if (!partner || *partner == 0) return std::nullopt;
  return partner;
}

void solve(const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta, ASTDiff& diff) {
  // Only same-kind statement bodies can be repointed; their preorder pairs
  // are unique, so the order below does not depend on the map's.
  struct Candidate {
    std::pair<std::uint32_t, std::uint32_t> order;
    code::NodePair pair;
  };
  // Bodies are few: found in order first, they spare a lookup per mapping.
  code::NodeMap<std::uint32_t> bodies;
  const auto n = static_cast<std::uint32_t>(before_meta.node_count());
  for (std::uint32_t p = 0; p < n; ++p) {
    const code::ASTNodeMetadata& m = before_meta.node_metadata.by_preorder(p);
    if (m.children.empty()) continue;
    if (nodes::is_statement_sequence_body(m.kind) || m.kind == "statement_block")
      bodies.emplace(before_meta.index->id_at(p), p);
  }
  std::vector<Candidate> found;
  constexpr std::uint32_t kOutside = std::numeric_limits<std::uint32_t>::max();
  // Candidates are copied out first, because repoint erases from and adds to diff.mappings, which
  // must not happen while this loop walks it.
  for (const auto& [key, mapping] : diff.mappings) {
    if (mapping.kind != MappingKind::Identical || key.first == 0 || key.second == 0) continue;
    const auto bp = bodies.find(key.first);
    if (bp == bodies.end()) continue;
    // A grouped node has several mappings; its partners' order settles them.
    found.push_back({{bp->second, after_meta.preorder_of(key.second).value_or(kOutside)}, key});
  }
  std::sort(found.begin(), found.end(), [](const Candidate& x, const Candidate& y) { return x.order < y.order; });
  std::vector<code::NodePair> candidates;
  candidates.reserve(found.size());
  for (const Candidate& c : found) candidates.push_back(c.pair);

  // The view refers to the live diff, so later candidates see the pairs that earlier ones moved.
  const View view(before_meta, after_meta, diff);
  for (auto [b, a] : candidates) {
    if (!diff.mappings.contains(code::NodePair{b, a})) continue;
    const code::ASTNodeMetadata* bm = before_meta.node_metadata.find(b);
    const code::ASTNodeMetadata* am = after_meta.node_metadata.find(a);
    if (!bm || !am || bm->kind != am->kind) continue;
    if (!nodes::is_statement_sequence_body(bm->kind) && bm->kind != "statement_block") continue;
    const auto pb = before_meta.parents.get(b);
    if (!pb) continue;
    // The partner of b's parent is where the climb has to end. Without one there is no telling
    // where the old body stood.
    const auto outer_parent = view.partner_of_kept(*pb);
    if (!outer_parent) continue;

    // W: the topmost of the unpaired ancestors between a and the partner.
    NodeId wrapped = a;
    int wrappers = 0;
    bool reached = false;
    for (;;) {
      const auto parent = after_meta.parents.get(wrapped);
      if (!parent) break;
      if (*parent == *outer_parent) {
        reached = true;
        break;
      }
      // Each if counts twice, once for itself and once for its block. Two nested ifs give 4 and
      // pass, three give 6 and stop the climb. An ancestor that is already paired also stops it,
      // since it existed before and is no new wrapper.
      if (diff.after_to_before.is_paired(*parent) || ++wrappers > kMaxWrappers) break;
      wrapped = *parent;
    }
    // If wrapped is still a, the block sits directly under the expected parent and nothing was
    // wrapped around it.
    if (!reached || wrapped == a) continue;
    const code::ASTNodeMetadata* wm = after_meta.node_metadata.find(wrapped);
    if (!wm || wm->kind != bm->kind || view.wrapped_is_paired(wrapped)) continue;
    const auto bd = View::delimiters(before_meta, b);
    const auto wd = View::delimiters(after_meta, wrapped);
    const auto ad = View::delimiters(after_meta, a);
    if (!bd || !wd || !ad) continue;
    if (!view.same_token(bd->first, wd->first) || !view.same_token(bd->second, wd->second)) continue;
    // The old delimiters must be paired with those of the inner block, because repoint takes apart
    // exactly these pairs. An unpaired delimiter gives nullopt, which equals no id, so the
    // candidate is skipped.
    if (view.partner_of_kept(bd->first) != ad->first || view.partner_of_kept(bd->second) != ad->second) continue;
    if (view.wrapped_is_paired(wd->first) || view.wrapped_is_paired(wd->second)) continue;
    repoint(diff, b, a, wrapped, kBlock);
    repoint(diff, bd->first, ad->first, wd->first, kDelimiter);
    repoint(diff, bd->second, ad->second, wd->second, kDelimiter);
  }
}

}  // namespace diff::solve_wrapped_blocks
