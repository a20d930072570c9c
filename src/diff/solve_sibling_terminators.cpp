/*
 * Re-pairs ";" tokens that stand beside their statement in a statement list. For each ";" in the
 * before tree, solve steps back to the statement, crosses to that statement's partner and steps
 * forward to the ";" after it. Candidates are gathered while the diff is only read, then sorted,
 * and only then applied, each one releasing what its two tokens were paired with.
 */
#include "diff/solve_sibling_terminators.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "diff/parallel_scan.h"

namespace diff::solve_sibling_terminators {

namespace {

using code::NodeId;

bool is_terminator(const code::ASTNodeMetadata* record) {
  return record && record->kind == ";" && record->children.empty();
}

// A statement list: two or more children that are statements, not tokens.
bool holds_statements(const code::ASTMetadata& tree, const code::ASTNodeMetadata& parent) {
  std::size_t inner = 0;
  for (NodeId child : parent.children) {
    const code::ASTNodeMetadata* record = tree.node_metadata.find(child);
    // A child without a record counts as a statement. In C, `a();` holds one call and its ";", so
    // inner is 1 and the node is not taken for a list.
    if (!record || !record->children.empty()) ++inner;
  }
  return inner >= 2;
}

}  // namespace

// Both fields stay empty when the node has no parent or the parent's record does not list it; a
// first or last child lacks just the one neighbour.
Neighbours neighbours(const code::ASTMetadata& tree, NodeId node) {
  const std::optional<NodeId> parent = tree.parents.get(node);
  if (!parent) return {};
  const code::ASTNodeMetadata* record = tree.node_metadata.find(*parent);
  if (!record) return {};
  const auto& children = record->children;
  const auto it = std::find(children.begin(), children.end(), node);
  if (it == children.end()) return {};
  Neighbours out;
  if (it + 1 != children.end()) out.next = *(it + 1);
  if (it != children.begin()) out.previous = *(it - 1);
  return out;
}

void solve(const code::ASTMetadata& before, const code::ASTMetadata& after, ASTDiff& diff) {
  constexpr std::uint32_t kLast = std::numeric_limits<std::uint32_t>::max();
  using Candidate = std::pair<std::pair<std::uint32_t, std::uint32_t>, code::NodePair>;
  std::vector<NodeId> terminators;
  for (const auto& [t, record] : before.node_metadata)
    if (is_terminator(&record)) terminators.push_back(t);
  const auto candidate = [&](NodeId t) -> std::optional<Candidate> {
    const std::optional<NodeId> parent = before.parents.get(t);
    if (!parent) return std::nullopt;
    const code::ASTNodeMetadata* parent_record = before.node_metadata.find(*parent);
    if (!parent_record || !holds_statements(before, *parent_record)) return std::nullopt;
    const std::optional<NodeId> statement = neighbours(before, t).previous;
    if (!statement) return std::nullopt;
    const code::ASTNodeMetadata* statement_record = before.node_metadata.find(*statement);
    // In `;;` the second ";" follows a token, not a statement, and has no partner to follow.
    if (statement_record && statement_record->children.empty()) return std::nullopt;
    const std::optional<NodeId> partner = diff.before_to_after.get(*statement);
    if (!partner || *partner == 0) return std::nullopt;
    const std::optional<NodeId> u = neighbours(after, *partner).next;
    // A ";" already paired with the right one yields no candidate, so its present origin is kept.
    if (!u || !is_terminator(after.node_metadata.find(*u)) || diff.before_to_after.get(t) == u) return std::nullopt;
    return Candidate{{before.preorder_of(t).value_or(kLast), after.preorder_of(*u).value_or(kLast)}, {t, *u}};
  };
  std::vector<Candidate> candidates = parallel_scan::gather<NodeId>(terminators, candidate);
  // Puts the pairs in before order, then after order, whatever order the map gave them; nodes
  // without a preorder index go last.
  std::sort(candidates.begin(), candidates.end());
  const ASTMapping identical{MappingOrigin::Tag::SiblingTerminators, 0, MappingKind::Identical};
  for (const auto& [order, pair] : candidates) {
    const auto [t, u] = pair;
    // Partners are looked up again here because earlier rounds change them. With t1 paired to u2
    // and t2 to u1, the first round frees u2 and t2 and joins t1 to u1; the second finds both of
    // its tokens free.
    if (const std::optional<NodeId> r = diff.before_to_after.get(t))
      *r ? diff.remove_match_mapping(t, *r) : diff.remove_delete_mapping(t);
    if (const std::optional<NodeId> s = diff.after_to_before.get(u))
      *s ? diff.remove_match_mapping(*s, u) : diff.remove_insert_mapping(u);
    diff.add_mapping(t, u, identical);
  }
}

}  // namespace diff::solve_sibling_terminators
