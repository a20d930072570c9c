/*
 * Finds if expressions in the before tree and follows each unpaired one down through its sole
 * nested ifs, collecting one let condition per level until the innermost body. A pair already held
 * by that body or one of its children leads to the after tree, where the enclosing if must carry
 * the same conditions in the same order as a let chain. Pairs are written after all these checks
 * have passed, and they replace older pairs of the nodes involved. The step therefore has to run
 * after something inside the body was paired.
 */
#include "diff/solve_nested_condition_collapse.h"

#include <string_view>
#include <utility>
#include <vector>

#include "code/child_positions.h"
#include "diff/hash_tree_matching_children.h"

namespace diff::solve_nested_condition_collapse {

namespace {

constexpr ASTMapping kOuter{MappingOrigin::Tag::NestedConditionCollapse, 1, MappingKind::Match};
constexpr ASTMapping kSame{MappingOrigin::Tag::NestedConditionCollapse, 0, MappingKind::Identical};

// The null test must come first: climbing past the root yields a null node, which has no type to
// read.
bool is(TSNode node, std::string_view kind) { return !ts_node_is_null(node) && kind == ts_node_type(node); }

// Drops whatever either node was paired or recorded with, so that writing
// the new pair never leaves a node with two partners.
void unlink(ASTDiff& diff, NodeId before, NodeId after) {
  if (auto partner = diff.before_to_after.get(before)) {
    diff.mappings.erase(code::NodePair{before, *partner});
    diff.before_to_after.erase(before);
    // Partner 0 means there is no node on the other side. The reverse entry is erased just when it
    // points back here; otherwise it belongs to another pair and must stay.
    if (*partner != 0 && diff.after_to_before.get(*partner) == before) diff.after_to_before.erase(*partner);
  }
  // If the two nodes were paired with each other, the block above has already removed both entries
  // and this one finds nothing.
  if (auto partner = diff.after_to_before.get(after)) {
    diff.mappings.erase(code::NodePair{*partner, after});
    diff.after_to_before.erase(after);
    if (*partner != 0 && diff.before_to_after.get(*partner) == after) diff.before_to_after.erase(*partner);
  }
}

void pair(ASTDiff& diff, TSNode before, TSNode after, const ASTMapping& mapping) {
  const NodeId b = code::node_id(before);
  const NodeId a = code::node_id(after);
  unlink(diff, b, a);
  diff.add_mapping(b, a, mapping);
}

// A node without a hash gives an empty result, which try_collapse treats as a mismatch.
std::optional<std::uint64_t> unordered_hash(const code::ASTMetadata& meta, TSNode node) {
  return meta.node_unordered_hash.get(code::node_id(node));
}

// Looks at direct children, unnamed tokens included, the same set from which try_collapse picks
// its anchor.
bool has_child(TSNode parent, TSNode child) {
  const std::uint32_t n = ts_node_child_count(parent);
  for (std::uint32_t i = 0; i < n; ++i)
    if (ts_node_eq(ts_node_child(parent, i), child)) return true;
  return false;
}

}  // namespace

std::optional<ConditionAndBlock> condition_and_block(TSNode node) {
  // An else clause is a third named child, so an if with an else is turned away here.
  if (ts_node_named_child_count(node) != 2) return std::nullopt;
  TSNode block = ts_node_named_child(node, 1);
  if (!is(block, "block")) return std::nullopt;
  return ConditionAndBlock{ts_node_named_child(node, 0), block};
}

void map_identical_subtree(TSNode before, TSNode after, const code::ASTMetadata& before_meta,
                           const code::ASTMetadata& after_meta, ASTDiff& diff) {
  if (diff.before_to_after.contains(code::node_id(before))) return;
  pair(diff, before, after, kSame);
  std::vector<std::pair<TSNode, TSNode>> stack{{before, after}};
  while (!stack.empty()) {
    auto [b, a] = stack.back();
    stack.pop_back();
    for (auto [c, d] : hash_tree_matching::pair_children_for_descent(b, a, before_meta, after_meta).pairs) {
      // A before child that is already decided keeps its pair, and the descent does not go below
      // it. The after child is not tested: pair drops its older partner.
      if (diff.before_to_after.contains(code::node_id(c))) continue;
      pair(diff, c, d, kSame);
      stack.emplace_back(c, d);
    }
  }
}

bool try_collapse(TSNode candidate, const NodeCache& cache, const code::ASTMetadata& before_meta,
                  const code::ASTMetadata& after_meta, ASTDiff& diff) {
  std::vector<TSNode> conditions;
  TSNode body{};
  for (TSNode cur = candidate;;) {
    auto parts = condition_and_block(cur);
    // A level that does not fit rejects the whole chain, not just the part below it.
    if (!parts || !is(parts->condition, "let_condition")) return false;
    conditions.push_back(parts->condition);
    body = parts->block;
    // With anything else named beside the inner if, the chain ends at this body.
    if (ts_node_named_child_count(body) != 1) break;
    TSNode only = ts_node_named_child(body, 0);
    // The inner if may be wrapped in an expression statement, which is looked through.
    if (is(only, "expression_statement") && ts_node_named_child_count(only) == 1 &&
        is(ts_node_named_child(only, 0), "if_expression"))
      only = ts_node_named_child(only, 0);
    if (!is(only, "if_expression")) break;
    cur = only;
  }
  if (conditions.size() < 2) return false;

  std::optional<NodeId> anchor = diff.before_to_after.get(code::node_id(body));
  // The block itself is often undecided while a statement in it is paired, so the first child with
  // an entry serves instead.
  for (std::uint32_t i = 0; !anchor && i < ts_node_child_count(body); ++i)
    anchor = diff.before_to_after.get(code::node_id(ts_node_child(body, i)));
  if (!anchor) return false;
  auto found = cache.after.find(*anchor);
  if (!found) return false;
  const TSNode anchor_node = *found;

  TSNode target = anchor_node;
  while (!ts_node_is_null(target) && !is(target, "if_expression")) target = ts_node_parent(target);
  if (ts_node_is_null(target) || diff.after_to_before.contains(code::node_id(target))) return false;
  auto parts = condition_and_block(target);
  if (!parts) return false;
  // The climb stops at the nearest if however deep the anchor lies. A statement that now sits
  // inside a loop in that if's body is refused here.
  if (!ts_node_eq(parts->block, anchor_node) && !has_child(parts->block, anchor_node)) return false;
  if (!is(parts->condition, "let_chain")) return false;
  const std::uint32_t n = ts_node_named_child_count(parts->condition);
  if (n != conditions.size()) return false;
  std::vector<TSNode> chain;
  // Conditions are compared position by position: x then y against y then x already fails at k =
  // 0.
  for (std::uint32_t k = 0; k < n; ++k) {
    chain.push_back(ts_node_named_child(parts->condition, k));
    auto hb = unordered_hash(before_meta, conditions[k]);
    auto ha = unordered_hash(after_meta, chain[k]);
    if (!hb || !ha || *hb != *ha) return false;
  }

  // Writing starts here, after the last check that can return false, so a refused candidate leaves
  // the diff untouched.
  pair(diff, candidate, target, kOuter);
  if (ts_node_child_count(candidate) > 0 && ts_node_child_count(target) > 0) {
    TSNode bi = ts_node_child(candidate, 0);
    TSNode ai = ts_node_child(target, 0);
    if (is(bi, "if") && is(ai, "if")) pair(diff, bi, ai, kSame);
  }
  // Just the block nodes are paired; the statements inside keep whatever they had.
  pair(diff, body, parts->block, kSame);
  for (std::uint32_t k = 0; k < n; ++k) map_identical_subtree(conditions[k], chain[k], before_meta, after_meta, diff);
  return true;
}

void solve(const NodeCache& cache, const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta,
           ASTDiff& diff) {
  // Outer ifs come first, so an inner one finds its target already taken.
  // The walk takes the last child first; its tables give the children
  // without asking the tree, and most trees hold no candidate at all.
  const auto n = static_cast<std::uint32_t>(before_meta.node_count());
  const auto candidate_at = [&](std::uint32_t pos) { return before_meta.node_metadata.by_preorder(pos).kind == "if_expression"; };
  std::uint32_t first = 0;
  while (first < n && !candidate_at(first)) ++first;
  if (first == n) return;
  std::vector<TSNode> candidates;
  // Position 0 is the root, which exists because the scan above found a candidate.
  std::vector<std::uint32_t> stack{0};
  while (!stack.empty()) {
    const std::uint32_t pos = stack.back();
    stack.pop_back();
    if (candidate_at(pos)) candidates.push_back(before_meta.nodes->by_preorder(pos));
    code::for_each_child_at(before_meta, pos, [&](std::uint32_t child) { stack.push_back(child); });
  }
  for (TSNode candidate : candidates) {
    if (diff.before_to_after.contains(code::node_id(candidate))) continue;
    // The result can be ignored. If an outer if with three conditions fails against a chain of
    // two, the if nested in it is tried later with its own two.
    try_collapse(candidate, cache, before_meta, after_meta, diff);
  }
}

}  // namespace diff::solve_nested_condition_collapse
