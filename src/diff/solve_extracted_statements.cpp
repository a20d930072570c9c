#include "diff/solve_extracted_statements.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "diff/nodes.h"

namespace diff::solve_extracted_statements {

namespace {

using code::NodeId;

constexpr MappingOrigin kOrigin = MappingOrigin::labelled("extracted statements");
constexpr ASTMapping kDelete{kOrigin, 1, MappingKind::Delete};
constexpr ASTMapping kInsert{kOrigin, 1, MappingKind::Insert};
// Below this share of common tokens two statements are different code.
constexpr double kNear = 0.5;
// Candidates of one kind looked at on each side of the expected place.
constexpr std::size_t kWindow = 8;
// Child lists longer than this (product of both lengths) are aligned
// greedily instead of by a longest common subsequence.
constexpr std::size_t kAlignCells = 4096;

// Statement sequences; Go and the C-like grammars name theirs differently
// from the shared table.
bool is_body(std::string_view kind) {
  return nodes::is_statement_sequence_body(kind) || kind == "statement_block" || kind == "statement_list";
}

bool is_comment(std::string_view kind) { return kind.find("comment") != std::string_view::npos; }

struct Side {
  const code::ASTMetadata& tree;
  DirectionMap& map;
  const code::NodeMap<std::size_t>& groups;

  const code::ASTNodeMetadata* record(NodeId id) const { return tree.node_metadata.find(id); }
  std::uint32_t preorder(NodeId id) const { return tree.preorder_of(id).value_or(0); }
  std::uint64_t hash(NodeId id) const { return tree.node_hash.get(id).value_or(0); }
  bool unpaired(NodeId id) const { return map.get(id) == NodeId{0}; }
};

struct Unit {
  NodeId id = 0;
  std::uint32_t preorder = 0;
  bool in_loose_body = false;  // its body is recorded deleted or inserted
  bool weak = false;           // paired with a statement it does not equal
};

// Below this size an unpaired node outside a body is too common a shape
// to be looked for elsewhere.
constexpr std::uint32_t kLooseMinimum = 4;

// Statements recorded as deleted (inserted), and the outermost such nodes
// elsewhere (an inlined body often lands in an expression), in preorder.
std::vector<Unit> units(const Side& side, const Side& other) {
  std::vector<Unit> out;
  for (const auto& [id, record] : side.tree.node_metadata) {
    if (record.children.empty()) continue;
    if (!is_body(record.kind)) {
      if (side.unpaired(id)) continue;
      for (NodeId child : record.children) {
        const code::ASTNodeMetadata* c = side.record(child);
        if (!c || c->children.empty() || is_body(c->kind) || !side.unpaired(child)) continue;
        if (side.tree.subtree_sizes.get(child).value_or(0) < kLooseMinimum || side.groups.contains(child)) continue;
        out.push_back({child, c->preorder_index, false});
      }
      continue;
    }
    const bool loose = side.unpaired(id);
    for (NodeId child : record.children) {
      const code::ASTNodeMetadata* c = side.record(child);
      if (!c || is_body(c->kind) || !(c->is_named || is_comment(c->kind))) continue;
      if (side.groups.contains(child)) continue;
      if (!side.unpaired(child)) {
        const std::optional<NodeId> p = side.map.get(child);
        if (p && *p != 0 && other.hash(*p) != side.hash(child) && side.hash(child) != 0)
          out.push_back({child, c->preorder_index, loose, true});
        continue;
      }
      out.push_back({child, c->preorder_index, loose});
      // An expression statement may come back as an expression, or go.
      NodeId only = 0;
      for (NodeId inner : c->children) {
        const code::ASTNodeMetadata* r = side.record(inner);
        if (r && r->is_named) only = only ? NodeId{0} : inner;
        if (r && r->is_named && only == 0) break;
      }
      const code::ASTNodeMetadata* o = only ? side.record(only) : nullptr;
      if (o && !o->children.empty() && side.unpaired(only) && !side.groups.contains(only))
        out.push_back({only, o->preorder_index, loose});
    }
  }
  std::sort(out.begin(), out.end(), [](const Unit& x, const Unit& y) { return x.preorder < y.preorder; });
  return out;
}

std::vector<std::uint64_t> tokens(const Side& side, NodeId root) {
  std::vector<std::uint64_t> out;
  std::vector<NodeId> stack{root};
  while (!stack.empty()) {
    const NodeId n = stack.back();
    stack.pop_back();
    const code::ASTNodeMetadata* r = side.record(n);
    if (!r) continue;
    if (r->children.empty()) {
      if (!r->text.empty()) out.push_back(std::hash<std::string_view>{}(r->text));
      continue;
    }
    stack.insert(stack.end(), r->children.begin(), r->children.end());
  }
  std::sort(out.begin(), out.end());
  return out;
}

class Pairer {
 public:
  Pairer(Side before, Side after, ASTDiff& diff) : b_(before), a_(after), diff_(diff) {}

  // Pairs x with y and aligns what is below them.
  void pair(NodeId x, NodeId y) {
    std::vector<std::pair<NodeId, NodeId>> stack{{x, y}};
    while (!stack.empty()) {
      const auto [u, v] = stack.back();
      stack.pop_back();
      const code::ASTNodeMetadata* ru = b_.record(u);
      const code::ASTNodeMetadata* rv = a_.record(v);
      if (!ru || !rv) continue;
      const bool same = b_.hash(u) != 0 && b_.hash(u) == a_.hash(v) && ru->children.size() == rv->children.size();
      MappingKind kind = MappingKind::Match;
      if (ru->children.empty() && rv->children.empty())
        kind = ru->text == rv->text ? MappingKind::Identical : MappingKind::Update;
      else if (same)
        kind = MappingKind::Identical;
      if (!link(u, v, {kOrigin, kind == MappingKind::Update ? 1u : 0u, kind})) continue;
      if (ru->children.empty() || rv->children.empty()) continue;
      std::vector<std::pair<NodeId, NodeId>> below;
      if (same)
        for (std::size_t i = 0; i < ru->children.size(); ++i) below.emplace_back(ru->children[i], rv->children[i]);
      else
        below = align(*ru, *rv);
      for (auto it = below.rbegin(); it != below.rend(); ++it) stack.push_back(*it);
    }
  }

 private:
  // Records x and y as partners; their former partners, if any, are left
  // deleted or inserted. Group members are left alone.
  bool link(NodeId x, NodeId y, ASTMapping mapping) {
    if (b_.groups.contains(x) || a_.groups.contains(y)) return false;
    const std::optional<NodeId> px = diff_.before_to_after.get(x);
    const std::optional<NodeId> py = diff_.after_to_before.get(y);
    if ((px && *px != 0 && a_.groups.contains(*px)) || (py && *py != 0 && b_.groups.contains(*py))) return false;
    if (px && *px == y) {
      diff_.add_mapping(x, y, mapping);
      return true;
    }
    if (px) {
      if (*px == 0) {
        diff_.remove_delete_mapping(x);
      } else {
        diff_.remove_match_mapping(x, *px);
        diff_.add_mapping(0, *px, kInsert);
      }
    }
    if (py) {
      if (*py == 0) {
        diff_.remove_insert_mapping(y);
      } else if (*py != x) {
        diff_.remove_match_mapping(*py, y);
        diff_.add_mapping(*py, 0, kDelete);
      }
    }
    diff_.add_mapping(x, y, mapping);
    return true;
  }

  bool alike(NodeId u, NodeId v, bool in_body) {
    const code::ASTNodeMetadata* ru = b_.record(u);
    const code::ASTNodeMetadata* rv = a_.record(v);
    if (!ru || !rv || ru->kind != rv->kind) return false;
    if (!in_body || ru->children.empty()) return true;
    return token_similarity(tokens(b_, u), tokens(a_, v)) >= kNear;
  }

  // Children equal by hash aligned in order, then the ones between them of
  // the same kind; statements of a body only when they are nearly equal.
  std::vector<std::pair<NodeId, NodeId>> align(const code::ASTNodeMetadata& x, const code::ASTNodeMetadata& y) {
    const std::span<const NodeId> cx = x.children, cy = y.children;
    const std::size_t n = cx.size(), m = cy.size();
    std::vector<std::pair<std::size_t, std::size_t>> equal;
    auto eq = [&](std::size_t i, std::size_t j) {
      const std::uint64_t h = b_.hash(cx[i]);
      return h != 0 && h == a_.hash(cy[j]);
    };
    if (n * m <= kAlignCells) {
      std::vector<std::uint16_t> len((n + 1) * (m + 1), 0);
      auto at = [&](std::size_t i, std::size_t j) -> std::uint16_t& { return len[i * (m + 1) + j]; };
      for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
          at(i, j) = eq(i, j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
      for (std::size_t i = 0, j = 0; i < n && j < m;) {
        if (eq(i, j)) {
          equal.emplace_back(i++, j++);
        } else if (at(i + 1, j) >= at(i, j + 1)) {
          ++i;
        } else {
          ++j;
        }
      }
    } else {
      absl::flat_hash_map<std::uint64_t, std::vector<std::size_t>> by_hash;
      for (std::size_t j = m; j-- > 0;) by_hash[a_.hash(cy[j])].push_back(j);
      std::size_t last = 0;
      for (std::size_t i = 0; i < n; ++i) {
        auto it = by_hash.find(b_.hash(cx[i]));
        if (it == by_hash.end() || b_.hash(cx[i]) == 0) continue;
        while (!it->second.empty() && it->second.back() < last) it->second.pop_back();
        if (it->second.empty()) continue;
        last = it->second.back() + 1;
        it->second.pop_back();
        equal.emplace_back(i, last - 1);
      }
    }
    const bool in_body = is_body(x.kind);
    std::vector<std::pair<NodeId, NodeId>> out;
    std::size_t i = 0, j = 0;
    equal.emplace_back(n, m);
    for (const auto& [ei, ej] : equal) {
      for (; i < ei; ++i)
        for (std::size_t k = j; k < ej && k < j + kWindow; ++k)
          if (alike(cx[i], cy[k], in_body)) {
            out.emplace_back(cx[i], cy[k]);
            j = k + 1;
            break;
          }
      if (ei < n) out.emplace_back(cx[ei], cy[ej]);
      i = ei + 1;
      j = ej + 1;
    }
    return out;
  }

  Side b_, a_;
  ASTDiff& diff_;

 public:
  // x and y of one kind, y's paired children all paired with x's and back:
  // the container went where its contents went. Its equal leaves (brackets,
  // its name) and its one unpaired inner child of a kind follow.
  void pair_container(NodeId top_x, NodeId top_y) {
    std::vector<std::pair<NodeId, NodeId>> stack{{top_x, top_y}};
    while (!stack.empty()) {
      const auto [x, y] = stack.back();
      stack.pop_back();
      const code::ASTNodeMetadata& rx = b_.tree.node_metadata.at(x);
      const code::ASTNodeMetadata& ry = a_.tree.node_metadata.at(y);
      if (!link(x, y, {kOrigin, 0, MappingKind::Match})) continue;
      // The one unpaired inner child of a kind on each side goes along.
      std::map<std::string_view, std::pair<std::vector<NodeId>, std::vector<NodeId>>> inner;
      for (NodeId u : rx.children) {
        const code::ASTNodeMetadata* ru = b_.record(u);
        if (ru && !ru->children.empty() && b_.unpaired(u)) inner[ru->kind].first.push_back(u);
      }
      for (NodeId v : ry.children) {
        const code::ASTNodeMetadata* rv = a_.record(v);
        if (rv && !rv->children.empty() && a_.unpaired(v)) inner[rv->kind].second.push_back(v);
      }
      for (const auto& [kind, sides] : inner) {
        if (sides.first.size() != 1 || sides.second.size() != 1) continue;
        const NodeId u = sides.first[0], v = sides.second[0];
        if (b_.hash(u) == a_.hash(v))
          pair(u, v);
        else
          stack.emplace_back(u, v);
      }
      pair_equal_leaves(rx, x, ry, y);
    }
  }

 private:
  void pair_equal_leaves(const code::ASTNodeMetadata& rx, NodeId x, const code::ASTNodeMetadata& ry, NodeId y) {
    std::size_t j = 0;
    for (NodeId u : rx.children) {
      const code::ASTNodeMetadata* ru = b_.record(u);
      if (!ru || !ru->children.empty()) continue;
      const std::optional<NodeId> pu = diff_.before_to_after.get(u);
      if (pu && *pu != 0 && a_.tree.parents.get(*pu) == y) continue;
      for (std::size_t k = j; k < ry.children.size(); ++k) {
        const code::ASTNodeMetadata* rv = a_.record(ry.children[k]);
        if (!rv || !rv->children.empty() || rv->kind != ru->kind || rv->text != ru->text) continue;
        const std::optional<NodeId> pv = diff_.after_to_before.get(ry.children[k]);
        if (pv && *pv != 0 && b_.tree.parents.get(*pv) == x) continue;
        link(u, ry.children[k], {kOrigin, 0, MappingKind::Identical});
        j = k + 1;
        break;
      }
    }
  }
};

// The one node the paired children of `node` went under, when there is one;
// `paired` counts the nodes of those children.
std::optional<NodeId> common_parent(const Side& own, const Side& other, NodeId node, std::size_t& paired) {
  std::optional<NodeId> out;
  paired = 0;
  for (NodeId child : own.tree.node_metadata.at(node).children) {
    const std::optional<NodeId> p = own.map.get(child);
    if (!p || *p == 0) continue;
    const std::optional<NodeId> parent = other.tree.parents.get(*p);
    if (!parent || (out && *out != *parent)) return std::nullopt;
    out = parent;
    paired += own.tree.subtree_sizes.get(child).value_or(1);
  }
  return out;
}

}  // namespace

double token_similarity(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b) {
  if (a.empty() && b.empty()) return 1.0;
  std::size_t common = 0;
  for (std::size_t i = 0, j = 0; i < a.size() && j < b.size();) {
    if (a[i] == b[j]) {
      ++common, ++i, ++j;
    } else if (a[i] < b[j]) {
      ++i;
    } else {
      ++j;
    }
  }
  return 2.0 * static_cast<double>(common) / static_cast<double>(a.size() + b.size());
}

void solve(const code::ASTMetadata& before, const code::ASTMetadata& after, ASTDiff& diff) {
  const Side b{before, diff.before_to_after, diff.before_group};
  const Side a{after, diff.after_to_before, diff.after_group};
  const std::vector<Unit> deleted = units(b, a);
  const std::vector<Unit> inserted = units(a, b);
  if (deleted.empty() || inserted.empty()) return;
  Pairer pairer(b, a, diff);
  auto open = [&](const Unit& x, const Unit& y) {
    return (x.in_loose_body || y.in_loose_body) && b.unpaired(x.id) && a.unpaired(y.id);
  };
  // An equal statement in a loose body is a better partner than an unequal
  // one a statement was given.
  auto held = [](const Side& side, const Side& other, const Unit& u) {
    if (side.unpaired(u.id)) return true;
    const std::optional<NodeId> p = side.map.get(u.id);
    return u.weak && p && *p != 0 && other.hash(*p) != side.hash(u.id);
  };
  auto open_equal = [&](const Unit& x, const Unit& y) {
    if (x.weak && y.weak) return false;
    return ((x.in_loose_body && !x.weak) || (y.in_loose_body && !y.weak)) && held(b, a, x) && held(a, b, y);
  };

  // Equal statements first, each with the first equal one left in order.
  absl::flat_hash_map<std::uint64_t, std::vector<std::size_t>> by_hash;
  for (std::size_t i = deleted.size(); i-- > 0;) by_hash[b.hash(deleted[i].id)].push_back(i);
  for (const Unit& y : inserted) {
    auto it = by_hash.find(a.hash(y.id));
    if (it == by_hash.end() || it->first == 0) continue;
    auto& list = it->second;
    while (!list.empty() && !held(b, a, deleted[list.back()])) list.pop_back();
    if (list.empty() || !open_equal(deleted[list.back()], y)) continue;
    pairer.pair(deleted[list.back()].id, y.id);
    list.pop_back();
  }

  // Then nearly equal ones of the same kind, looked for around the place
  // where the last paired statement before them came from.
  absl::flat_hash_map<std::string_view, std::vector<std::size_t>> by_kind;
  for (std::size_t i = 0; i < deleted.size(); ++i) by_kind[before.node_metadata.at(deleted[i].id).kind].push_back(i);
  std::uint32_t expected = 0;
  for (const Unit& y : inserted) {
    const std::optional<NodeId> partner = diff.after_to_before.get(y.id);
    if (partner && *partner != 0) {
      expected = b.preorder(*partner) + 1;
      continue;
    }
    auto it = by_kind.find(after.node_metadata.at(y.id).kind);
    if (it == by_kind.end()) continue;
    const std::vector<std::size_t>& list = it->second;
    const auto from = std::lower_bound(list.begin(), list.end(), expected,
                                       [&](std::size_t i, std::uint32_t p) { return deleted[i].preorder < p; });
    std::vector<std::uint64_t> own;
    double best = kNear;
    std::optional<std::size_t> choice;
    auto consider = [&](std::size_t i) {
      if (!open(deleted[i], y)) return;
      if (own.empty()) own = tokens(a, y.id);
      const double s = token_similarity(tokens(b, deleted[i].id), own);
      if (s > best || (s == best && !choice)) best = s, choice = i;
    };
    for (auto at = from; at != list.end() && at - from < static_cast<std::ptrdiff_t>(kWindow); ++at) consider(*at);
    for (auto at = from; at != list.begin() && from - at < static_cast<std::ptrdiff_t>(kWindow);) consider(*--at);
    if (!choice) continue;
    pairer.pair(deleted[*choice].id, y.id);
    expected = deleted[*choice].preorder + 1;
  }

  // Containers whose contents were paired into a container of the same
  // kind recorded on the other side as new or gone.
  std::vector<std::pair<NodeId, NodeId>> containers;
  for (const auto& [x, record] : before.node_metadata) {
    if (record.children.size() < 2) continue;
    std::size_t paired_x = 0, paired_y = 0;
    const std::optional<NodeId> y = common_parent(b, a, x, paired_x);
    if (!y || paired_x < kLooseMinimum || diff.before_to_after.get(x) == *y) continue;
    if (!b.unpaired(x) && !a.unpaired(*y)) continue;
    const code::ASTNodeMetadata* ry = after.node_metadata.find(*y);
    if (!ry || ry->kind != record.kind || common_parent(a, b, *y, paired_y) != x) continue;
    containers.emplace_back(x, *y);
  }
  for (auto [x, y] : containers) pairer.pair_container(x, y);
}

}  // namespace diff::solve_extracted_statements
