#include "diff/solve_shifted_entries.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace diff::solve_shifted_entries {

namespace {

constexpr ASTMapping kShifted{MappingOrigin::labelled("shifted entries"), 0, MappingKind::Identical};
constexpr ASTMapping kJoined{MappingOrigin::labelled("shifted entries"), 1, MappingKind::Match};

// Past this many children a side the quadratic alignment is not tried.
constexpr std::size_t kMaxChildren = 256;

std::optional<std::uint64_t> hash_of(const code::ASTMetadata& meta, NodeId id) {
  return meta.node_hash.get(id);
}

// Each node of a subtree of one side (`before` or not) with its partner
// released.
void release_subtree(NodeId root, bool before, const code::ASTMetadata& meta, ASTDiff& diff) {
  std::vector<NodeId> stack{root};
  while (!stack.empty()) {
    const NodeId u = stack.back();
    stack.pop_back();
    if (const auto p = (before ? diff.before_to_after : diff.after_to_before).get(u)) {
      if (*p != 0) {
        before ? diff.remove_match_mapping(u, *p) : diff.remove_match_mapping(*p, u);
      } else {
        before ? diff.remove_delete_mapping(u) : diff.remove_insert_mapping(u);
      }
    }
    if (const code::ASTNodeMetadata* m = meta.node_metadata.find(u)) {
      stack.insert(stack.end(), m->children.begin(), m->children.end());
    }
  }
}

// Pairs two equal subtrees node by node.
void pair_subtrees(NodeId x, NodeId y, const code::ASTMetadata& before_meta,
                   const code::ASTMetadata& after_meta, ASTDiff& diff) {
  std::vector<std::pair<NodeId, NodeId>> stack{{x, y}};
  while (!stack.empty()) {
    const auto [u, v] = stack.back();
    stack.pop_back();
    diff.add_mapping(u, v, kShifted);
    const code::ASTNodeMetadata* um = before_meta.node_metadata.find(u);
    const code::ASTNodeMetadata* vm = after_meta.node_metadata.find(v);
    if (!um || !vm) continue;
    for (std::size_t i = std::min(um->children.size(), vm->children.size()); i-- > 0;) {
      stack.emplace_back(um->children[i], vm->children[i]);
    }
  }
}

struct Plan {
  NodeId before = 0;
  NodeId after = 0;
  std::vector<std::pair<NodeId, NodeId>> equal;  // children to pair by text
  std::vector<NodeId> before_free;               // children to release
  std::vector<NodeId> after_free;
  // Chains only: the operator nodes of each side, released, and the pairs
  // of them (each with its operator token) that join paired operands.
  std::vector<NodeId> before_links;
  std::vector<NodeId> after_links;
  std::vector<std::pair<NodeId, NodeId>> links;
};

// A chain `x op y op z` nests to the left: the operands from the innermost
// left one outwards, and the nodes joining them, innermost first. Nothing
// for a node that is not such a chain of at least three operands.
struct Chain {
  std::vector<NodeId> operands;
  std::vector<NodeId> links;  // links[k] joins operands[k + 1] on
};

std::optional<Chain> chain_of(NodeId top, const code::ASTMetadata& meta) {
  const code::ASTNodeMetadata* tm = meta.node_metadata.find(top);
  if (!tm || tm->children.size() != 3) return std::nullopt;
  const code::ASTNodeMetadata* op = meta.node_metadata.find(tm->children[1]);
  if (!op || op->is_named || op->text.empty()) return std::nullopt;
  Chain chain;
  NodeId at = top;
  for (;;) {
    const code::ASTNodeMetadata* m = meta.node_metadata.find(at);
    const code::ASTNodeMetadata* o = m && m->children.size() == 3 ? meta.node_metadata.find(m->children[1]) : nullptr;
    if (!m || m->kind != tm->kind || !o || o->text != op->text) break;
    chain.links.push_back(at);
    chain.operands.push_back(m->children[2]);
    at = m->children[0];
  }
  chain.operands.push_back(at);
  if (chain.operands.size() < 3 || chain.operands.size() > kMaxChildren) return std::nullopt;
  std::reverse(chain.operands.begin(), chain.operands.end());
  std::reverse(chain.links.begin(), chain.links.end());
  return chain;
}

std::optional<Plan> plan_for(NodeId q, NodeId r, const code::ASTMetadata& before_meta,
                             const code::ASTMetadata& after_meta, const ASTDiff& diff) {
  const code::ASTNodeMetadata* qm = before_meta.node_metadata.find(q);
  const code::ASTNodeMetadata* rm = after_meta.node_metadata.find(r);
  if (!qm || !rm || qm->kind != rm->kind) return std::nullopt;
  const auto before_chain = chain_of(q, before_meta);
  const auto after_chain = chain_of(r, after_meta);
  const bool chains = before_chain && after_chain;
  // A chain's parent is a chain too only where the operators differ.
  const std::span<const NodeId> cs = chains ? std::span<const NodeId>(before_chain->operands) : qm->children;
  const std::span<const NodeId> ds = chains ? std::span<const NodeId>(after_chain->operands) : rm->children;
  if (cs.size() < 3 || ds.size() < 3 || cs.size() > kMaxChildren || ds.size() > kMaxChildren) {
    return std::nullopt;
  }
  // Only children paired within the two parents, or not at all, take part.
  std::vector<NodeId> a, b;
  for (NodeId c : cs) {
    const auto p = diff.before_to_after.get(c);
    bool inside = !p || *p == 0;
    for (NodeId d : ds) inside = inside || *p == d;
    if (inside) a.push_back(c);
  }
  for (NodeId d : ds) {
    const auto p = diff.after_to_before.get(d);
    bool inside = !p || *p == 0;
    for (NodeId c : cs) inside = inside || *p == c;
    if (inside) b.push_back(d);
  }
  if (a.size() < 3 || b.size() < 3) return std::nullopt;
  std::vector<std::optional<std::uint64_t>> ha, hb;
  for (NodeId c : a) ha.push_back(hash_of(before_meta, c));
  for (NodeId d : b) hb.push_back(hash_of(after_meta, d));

  std::size_t kept_now = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto p = diff.before_to_after.get(a[i]);
    if (!p || *p == 0) continue;
    if (ha[i] && ha[i] == hash_of(after_meta, *p)) ++kept_now;
  }
  // Longest run of equal children in order.
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::uint16_t> table((n + 1) * (m + 1), 0);
  auto at = [&](std::size_t i, std::size_t j) -> std::uint16_t& { return table[i * (m + 1) + j]; };
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      at(i, j) = ha[i] && ha[i] == hb[j] ? static_cast<std::uint16_t>(at(i + 1, j + 1) + 1)
                                         : std::max(at(i + 1, j), at(i, j + 1));
    }
  }
  if (at(0, 0) <= kept_now) return std::nullopt;
  Plan plan{q, r, {}, {}, {}, {}, {}, {}};
  std::vector<bool> a_used(n, false), b_used(m, false);
  for (std::size_t i = 0, j = 0; i < n && j < m;) {
    if (ha[i] && ha[i] == hb[j] && at(i, j) == at(i + 1, j + 1) + 1) {
      plan.equal.emplace_back(a[i], b[j]);
      a_used[i] = b_used[j] = true;
      ++i;
      ++j;
    } else if (at(i + 1, j) >= at(i, j + 1)) {
      ++i;
    } else {
      ++j;
    }
  }
  // The rest lose their pairs only where those pairs are not of equal text.
  for (std::size_t i = 0; i < n; ++i) {
    if (a_used[i]) continue;
    const auto p = diff.before_to_after.get(a[i]);
    if (p && *p != 0 && ha[i] && ha[i] == hash_of(after_meta, *p)) continue;
    plan.before_free.push_back(a[i]);
  }
  for (std::size_t j = 0; j < m; ++j) {
    if (b_used[j]) continue;
    const auto p = diff.after_to_before.get(b[j]);
    if (p && *p != 0 && hb[j] && hb[j] == hash_of(before_meta, *p)) continue;
    plan.after_free.push_back(b[j]);
  }
  if (chains) {
    // Every operand must take part, so that the joining nodes can follow
    // the operands' new pairs.
    if (a.size() != cs.size() || b.size() != ds.size()) return std::nullopt;
    plan.before_links = before_chain->links;
    plan.after_links = after_chain->links;
    for (const auto& [c, d] : plan.equal) {
      const auto i = static_cast<std::size_t>(std::find(cs.begin(), cs.end(), c) - cs.begin());
      const auto j = static_cast<std::size_t>(std::find(ds.begin(), ds.end(), d) - ds.begin());
      if (i > 0 && j > 0) plan.links.emplace_back(before_chain->links[i - 1], after_chain->links[j - 1]);
    }
  }
  return plan;
}

}  // namespace

void solve(const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta, ASTDiff& diff) {
  std::vector<std::pair<std::uint32_t, Plan>> plans;
  for (const auto& [key, mapping] : diff.mappings) {
    const auto [q, r] = key;
    if (q == 0 || r == 0 || mapping.kind != MappingKind::Match) continue;
    if (auto plan = plan_for(q, r, before_meta, after_meta, diff)) {
      plans.emplace_back(before_meta.node_metadata.at(q).preorder_index, std::move(*plan));
    }
  }
  // Outer parents first, so that an inner plan made stale by an outer one
  // is checked again against what the outer one left.
  std::sort(plans.begin(), plans.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (auto& [order, stale] : plans) {
    const auto fresh = plan_for(stale.before, stale.after, before_meta, after_meta, diff);
    if (!fresh || diff.before_to_after.get(stale.before) != stale.after) continue;
    for (const auto& [c, d] : fresh->equal) {
      release_subtree(c, true, before_meta, diff);
      release_subtree(d, false, after_meta, diff);
    }
    for (NodeId c : fresh->before_free) release_subtree(c, true, before_meta, diff);
    for (NodeId d : fresh->after_free) release_subtree(d, false, after_meta, diff);
    // A chain's joining nodes and their operator tokens, alone.
    auto release_node = [&](NodeId u) {
      if (const auto p = diff.before_to_after.get(u)) {
        if (*p != 0) diff.remove_match_mapping(u, *p); else diff.remove_delete_mapping(u);
      }
    };
    auto release_after_node = [&](NodeId v) {
      if (const auto p = diff.after_to_before.get(v)) {
        if (*p != 0) diff.remove_match_mapping(*p, v); else diff.remove_insert_mapping(v);
      }
    };
    for (NodeId u : fresh->before_links) {
      release_node(u);
      release_node(before_meta.node_metadata.at(u).children[1]);
    }
    for (NodeId v : fresh->after_links) {
      release_after_node(v);
      release_after_node(after_meta.node_metadata.at(v).children[1]);
    }
    for (const auto& [c, d] : fresh->equal) pair_subtrees(c, d, before_meta, after_meta, diff);
    for (const auto& [u, v] : fresh->links) {
      diff.add_mapping(u, v, kJoined);
      diff.add_mapping(before_meta.node_metadata.at(u).children[1], after_meta.node_metadata.at(v).children[1],
                       kShifted);
    }
  }
}

}  // namespace diff::solve_shifted_entries
