/*
 * Pairs simple statements that stayed unpaired under paired parents because their content was
 * paired elsewhere. solve collects the parents of such statements, and for each parent matches a
 * lone unpaired statement of a kind with its lone counterpart. It then asks whether content really
 * left one of the two and whether another statement has a better claim. pair_shell records the
 * accepted pair and works down into what is still unpaired inside. The diff is read and changed
 * throughout, so earlier pairs affect later decisions.
 */
#include "diff/solve_statement_shells.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <limits>

#include "common/utf8_decode.h"
#include "diff/nodes.h"
#include "diff/solve_renamed_twins_statements.h"

namespace diff::solve_statement_shells {

namespace {

using code::NodeId;
using solve_renamed_twins::has_body;

constexpr std::uint32_t kLast = std::numeric_limits<std::uint32_t>::max();

std::uint32_t preorder(const code::ASTMetadata& tree, NodeId id) { return tree.preorder_of(id).value_or(kLast); }

// Letters and underscores only: `return` passes, while `=`, `x1`, empty text and invalid UTF-8 do
// not.
bool is_word(std::string_view text) {
  if (text.empty()) return false;
  for (std::size_t pos = 0; pos < text.size();) {
    const common::Decoded c = common::decode_utf8(text, pos);
    if (!c.valid) return false;
    if (c.code_point != U'_' && !u_hasBinaryProperty(static_cast<UChar32>(c.code_point), UCHAR_ALPHABETIC))
      return false;
    pos += c.length;
  }
  return true;
}

// An anonymous word token such as return.
bool has_keyword_child(const code::ASTMetadata& tree, const code::ASTNodeMetadata& node) {
  return std::any_of(node.children.begin(), node.children.end(), [&](NodeId child) {
    const code::ASTNodeMetadata* c = tree.node_metadata.find(child);
    return c && !c->is_named && c->children.empty() && is_word(c->text);
  });
}

// Strict: a node is not below itself.
bool below(const code::ASTMetadata& tree, NodeId node, NodeId ancestor) {
  for (std::optional<NodeId> at = tree.parents.get(node); at; at = tree.parents.get(*at))
    if (*at == ancestor) return true;
  return false;
}

// Content of x paired into another unpaired simple statement under the
// after parent: it went there, not into y.
bool moved_into_a_sibling(const code::ASTMetadata& before, const code::ASTMetadata& after, NodeId x, NodeId y,
                          NodeId after_parent, const ASTDiff& diff) {
  const code::ASTNodeMetadata& record = before.node_metadata.at(x);
  std::vector<NodeId> stack(record.children.begin(), record.children.end());
  while (!stack.empty()) {
    const NodeId n = stack.back();
    stack.pop_back();
    const code::ASTNodeMetadata* r = before.node_metadata.find(n);
    if (!r) continue;
    const std::optional<NodeId> partner = diff.before_to_after.get(n);
    if (!partner || *partner == 0) {
      // Unpaired nodes are opened to reach paired content inside them; a paired node is judged as
      // a whole and not opened.
      stack.insert(stack.end(), r->children.begin(), r->children.end());
      continue;
    }
    // Climbs from the partner to the direct child of after_parent that holds it. If the partner
    // lies elsewhere, the climb runs past the root and z ends up empty.
    std::optional<NodeId> z = *partner;
    while (z && after.parents.get(*z) != after_parent) z = after.parents.get(*z);
    if (z && *z != y && !diff.after_to_before.is_paired(*z) && !has_body(after, *z)) return true;
  }
  return false;
}

// Both leaves must be free of a real partner. A partner of 0 marks a deleted or inserted node and
// is an entry of its own, which has to go before the pair is added.
void record_leaf(NodeId b, NodeId a, ASTDiff& diff) {
  if (diff.before_to_after.get(b) == NodeId{0}) diff.remove_delete_mapping(b);
  if (diff.after_to_before.get(a) == NodeId{0}) diff.remove_insert_mapping(a);
  diff.add_mapping(b, a, {MappingOrigin::Tag::StatementShells, 0, MappingKind::Identical});
}

}  // namespace

bool is_shell_statement(const code::ASTMetadata& tree, NodeId node) {
  const code::ASTNodeMetadata* record = tree.node_metadata.find(node);
  if (!record || record->children.empty()) return false;
  const std::string_view kind = record->kind;
  // `expression_statement` passes; `compound_statement` is turned away although its kind contains
  // "statement".
  if (kind.find("statement") == kind.npos || kind.find("block") != kind.npos || kind.find("compound") != kind.npos)
    return false;
  return !nodes::is_statement_sequence_body(kind) && !has_body(tree, node);
}

ByKind removed_by_kind(const code::ASTMetadata& tree, NodeId node, const DirectionMap& map) {
  ByKind out;
  const code::ASTNodeMetadata* record = tree.node_metadata.find(node);
  if (!record) return out;
  for (NodeId child : record->children) {
    const code::ASTNodeMetadata* c = tree.node_metadata.find(child);
    if (c && !map.is_paired(child)) out[c->kind].push_back(child);
  }
  return out;
}

// Leaves are grouped by kind and text, since they will be recorded as identical; inner nodes by
// kind alone. Each group keeps the order of the children.
Removed removed_children(const code::ASTMetadata& tree, NodeId node, const DirectionMap& map) {
  Removed out;
  const code::ASTNodeMetadata* record = tree.node_metadata.find(node);
  if (!record) return out;
  for (NodeId child : record->children) {
    const code::ASTNodeMetadata* c = tree.node_metadata.find(child);
    if (!c || map.is_paired(child)) continue;
    if (c->children.empty())
      out.leaves[{c->kind, c->text}].push_back(child);
    else
      out.inner[c->kind].push_back(child);
  }
  return out;
}

// True once a descendant of node has a partner outside the given partner's subtree. The walk goes
// on below paired nodes as well, because a node paired inside that subtree may hold one that is
// paired outside it.
bool holds_moved_content(const code::ASTMetadata& tree, const code::ASTMetadata& other, NodeId node,
                         NodeId partner, const DirectionMap& map) {
  const code::ASTNodeMetadata* record = tree.node_metadata.find(node);
  if (!record) return false;
  std::vector<NodeId> stack(record->children.begin(), record->children.end());
  while (!stack.empty()) {
    const NodeId n = stack.back();
    stack.pop_back();
    const code::ASTNodeMetadata* r = tree.node_metadata.find(n);
    if (!r) continue;
    const std::optional<NodeId> p = map.get(n);
    // When the other tree has no parent links, position cannot be checked, and a partner other
    // than the given one counts as outside.
    if (p && *p != 0 && *p != partner && (other.parents.size() == 0 || !below(other, *p, partner))) return true;
    stack.insert(stack.end(), r->children.begin(), r->children.end());
  }
  return false;
}

// Looks through the whole subtree of root, not just its children: a second unpaired `return`
// inside a nested if is enough for false. The root and the node itself are not counted.
bool sole_removed_of_kind(const code::ASTMetadata& tree, NodeId root, NodeId node, const DirectionMap& map) {
  const code::ASTNodeMetadata* own = tree.node_metadata.find(node);
  if (!own) return false;
  std::vector<NodeId> stack{root};
  while (!stack.empty()) {
    const NodeId n = stack.back();
    stack.pop_back();
    const code::ASTNodeMetadata* r = tree.node_metadata.find(n);
    if (!r) continue;
    if (n != root && n != node && r->kind == own->kind && !map.is_paired(n)) return false;
    stack.insert(stack.end(), r->children.begin(), r->children.end());
  }
  return true;
}

// Expects x and y to have no real partner. Recursion moves to children each time, so it ends at
// the leaves, and the inner nodes it reaches need not be statements.
void pair_shell(const code::ASTMetadata& before, const code::ASTMetadata& after, NodeId x, NodeId y,
                ASTDiff& diff) {
  if (diff.before_to_after.get(x) == NodeId{0}) diff.remove_delete_mapping(x);
  if (diff.after_to_before.get(y) == NodeId{0}) diff.remove_insert_mapping(y);
  diff.add_mapping(x, y, {MappingOrigin::Tag::StatementShells, 0, MappingKind::Match});
  const Removed rb = removed_children(before, x, diff.before_to_after);
  const Removed ra = removed_children(after, y, diff.after_to_before);
  std::vector<std::pair<NodeId, NodeId>> leaves, inner;
  for (const auto& [key, bs] : rb.leaves) {
    auto it = ra.leaves.find(key);
    // Equal counts are needed to pair by position: two commas against two go first to first and
    // second to second, two against one stay unpaired.
    if (it == ra.leaves.end() || it->second.size() != bs.size()) continue;
    for (std::size_t i = 0; i < bs.size(); ++i) leaves.emplace_back(bs[i], it->second[i]);
  }
  for (const auto& [kind, bs] : rb.inner) {
    auto it = ra.inner.find(kind);
    // With several inner nodes of a kind on either side there is no telling which belongs to
    // which, so they are left alone.
    if (bs.size() == 1 && it != ra.inner.end() && it->second.size() == 1) inner.emplace_back(bs[0], it->second[0]);
  }
  // Before order keeps the sequence of recorded pairs independent of how the maps are ordered.
  auto by_before = [&](const auto& p, const auto& q) { return preorder(before, p.first) < preorder(before, q.first); };
  std::sort(leaves.begin(), leaves.end(), by_before);
  std::sort(inner.begin(), inner.end(), by_before);
  for (auto [b, a] : leaves) record_leaf(b, a, diff);
  for (auto [b, a] : inner) pair_shell(before, after, b, a, diff);
}

void solve(const code::ASTMetadata& before, const code::ASTMetadata& after, ASTDiff& diff) {
  // Found from the unpaired shells up: shells are rare, paired parents many.
  code::NodeSet seen;
  std::vector<std::pair<NodeId, NodeId>> parents;
  for (const auto& [child, record] : before.node_metadata) {
    if (record.children.empty() || record.kind.find("statement") == std::string_view::npos) continue;
    if (diff.before_to_after.is_paired(child) || !is_shell_statement(before, child)) continue;
    const std::optional<NodeId> b = before.parents.get(child);
    // A parent with several unpaired shells is taken up once, at the first of them.
    if (!b || !seen.insert(*b).second) continue;
    const std::optional<NodeId> a = diff.before_to_after.get(*b);
    if (a && *a != 0) parents.emplace_back(*b, *a);
  }
  std::sort(parents.begin(), parents.end(),
            [&](const auto& p, const auto& q) { return preorder(before, p.first) < preorder(before, q.first); });
  for (auto [b, a] : parents) {
    // Computed afresh for each parent, so that children paired while handling an earlier one no
    // longer count as removed.
    const ByKind rb = removed_by_kind(before, b, diff.before_to_after);
    const ByKind ra = removed_by_kind(after, a, diff.after_to_before);
    std::vector<std::pair<NodeId, NodeId>> shells;
    for (const auto& [kind, xs] : rb) {
      auto it = ra.find(kind);
      // The count covers unpaired children of the kind whether or not they are shells; a second
      // one on either side drops the kind.
      if (xs.size() != 1 || it == ra.end() || it->second.size() != 1) continue;
      if (is_shell_statement(before, xs[0]) && is_shell_statement(after, it->second[0]))
        shells.emplace_back(xs[0], it->second[0]);
    }
    std::sort(shells.begin(), shells.end(),
              [&](const auto& p, const auto& q) { return preorder(before, p.first) < preorder(before, q.first); });
    for (auto [x, y] : shells) {
      // Without content that went elsewhere, two lone statements of a kind are no evidence of a
      // kept shell. Either direction will do: content that left x, or content that came into y
      // from outside x.
      const bool moved = holds_moved_content(before, after, x, y, diff.before_to_after) ||
                         holds_moved_content(after, before, y, x, diff.after_to_before);
      if (!moved) continue;
      const code::ASTNodeMetadata& record = before.node_metadata.at(x);
      // A keyword such as `return` says little about which statement this is, so the pair must be
      // the only unpaired one of its kind under both parents, nested code included. A statement
      // without one, such as `f(x);`, is refused only if its content went into another unpaired
      // statement beside y.
      const bool ok = has_keyword_child(before, record)
                          ? sole_removed_of_kind(before, b, x, diff.before_to_after) &&
                                sole_removed_of_kind(after, a, y, diff.after_to_before)
                          : !moved_into_a_sibling(before, after, x, y, a, diff);
      if (ok) pair_shell(before, after, x, y, diff);
    }
  }
}

}  // namespace diff::solve_statement_shells
