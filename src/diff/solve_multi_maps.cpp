/*
 * Turns a one-to-one pair into a two-to-one group when one of its nodes has an equal, unmatched
 * twin in another branch of the same `if`. solve handles the before side, then the after side; for
 * each, find_copies collects triples of the unmatched copy, its paired twin and that twin's
 * partner, and record replaces the pair with a group, node by node. Collection finishes before
 * recording starts, so the maps stay fixed while find_copies reads them, and the second side sees
 * the groups made by the first.
 */
#include "diff/solve_multi_maps.h"

#include <algorithm>

#include <absl/container/flat_hash_map.h>

namespace diff::solve_multi_maps {

namespace {

using code::NodeId;

// This is a substring test, so kinds such as `arrow_function` and `method_declaration` match
// without a list for each language.
bool function_like(std::string_view kind) {
  for (std::string_view word : {"function", "method", "constructor", "lambda", "closure", "arrow"})
    if (kind.find(word) != kind.npos) return true;
  return false;
}

// The node, then each parent up to the root.
std::vector<NodeId> chain(const code::ASTMetadata& tree, NodeId node) {
  std::vector<NodeId> out{node};
  for (std::optional<NodeId> at = tree.parents.get(node); at; at = tree.parents.get(*at)) out.push_back(*at);
  return out;
}

// Walks the three equal subtrees in step, x being the unmatched copy, y its paired twin and z the
// partner of y on the other side. The before_side flag decides the argument order of the calls, as
// diff takes before nodes first.
void record(const Copy& copy, bool before_side, const code::ASTMetadata& own, const code::ASTMetadata& other,
            ASTDiff& diff) {
  DirectionMap& own_map = before_side ? diff.before_to_after : diff.after_to_before;
  DirectionMap& other_map = before_side ? diff.after_to_before : diff.before_to_after;
  const ASTMapping identical{MappingOrigin::Tag::MultiMaps, 0, MappingKind::Identical};
  std::vector<Copy> work{copy};
  while (!work.empty()) {
    const auto [x, y, z] = work.back();
    work.pop_back();
    // The pair between y and z must be undone before the three are grouped. Where neither is
    // paired, there is nothing to undo and the triple is grouped as it is.
    if (own_map.get(y) == z && other_map.get(z) == y) {
      before_side ? diff.remove_match_mapping(y, z) : diff.remove_match_mapping(z, y);
    } else if (own_map.is_paired(y) || other_map.is_paired(z)) {
      // Paired with third nodes: grouping them would leave those pairs
      // half-linked.
      continue;
    }
    if (own_map.get(x) == NodeId{0})
      before_side ? diff.remove_delete_mapping(x) : diff.remove_insert_mapping(x);
    const code::ASTNodeMetadata& xr = own.node_metadata.at(x);
    const code::ASTNodeMetadata& yr = own.node_metadata.at(y);
    // The two copies are handed over in byte order, whichever of them was paired.
    const NodeId copies[2] = {yr.start_byte < xr.start_byte ? y : x, yr.start_byte < xr.start_byte ? x : y};
    if (before_side)
      diff.add_group(copies, std::span(&z, 1), identical);
    else
      diff.add_group(std::span(&z, 1), copies, identical);
    const code::ASTNodeMetadata* zr = other.node_metadata.find(z);
    // Children are matched by position, so the walk goes deeper only where all three nodes have
    // the same number of them.
    if (!zr || xr.children.empty() || xr.children.size() != yr.children.size() ||
        xr.children.size() != zr->children.size())
      continue;
    for (std::size_t i = 0; i < xr.children.size(); ++i)
      work.push_back({xr.children[i], yr.children[i], zr->children[i]});
  }
}

}  // namespace

bool fully_unmatched(NodeId node, const code::ASTMetadata& tree, const DirectionMap& map) {
  std::vector<NodeId> stack{node};
  while (!stack.empty()) {
    const NodeId at = stack.back();
    stack.pop_back();
    if (map.is_paired(at)) return false;
    if (const code::ASTNodeMetadata* record = tree.node_metadata.find(at))
      stack.insert(stack.end(), record->children.begin(), record->children.end());
  }
  return true;
}

// Lists the kinds of the ancestors, innermost first, up to and including the nearest function. An
// `else_clause` right above an `if` becomes `elif`: the chain if_statement, else_clause,
// if_statement gives elif, if_statement. A longer else-if chain gives the same, so its length does
// not count as nesting.
std::vector<std::string_view> nesting(NodeId node, const code::ASTMetadata& tree) {
  std::vector<std::string_view> kinds;
  for (std::optional<NodeId> at = tree.parents.get(node); at; at = tree.parents.get(*at)) {
    const code::ASTNodeMetadata* record = tree.node_metadata.find(*at);
    if (!record) break;
    if (record->kind == "else_clause" && !kinds.empty() && kinds.back().starts_with("if")) {
      kinds.pop_back();
      if (kinds.empty() || kinds.back() != "elif") kinds.push_back("elif");
    } else {
      kinds.push_back(record->kind);
    }
    if (function_like(record->kind)) break;
  }
  return kinds;
}

bool in_two_branches(const code::ASTMetadata& tree, NodeId a, NodeId b) {
  const std::vector<NodeId> ca = chain(tree, a);
  const std::vector<NodeId> cb = chain(tree, b);
  // The first node of ca that is also in cb is the lowest shared ancestor. It must be an `if`
  // kind; two statements in the same block share that block first and give false. The children on
  // the two paths differ unless a and b are the same node.
  for (std::size_t i = 0; i < ca.size(); ++i) {
    const auto j = std::find(cb.begin(), cb.end(), ca[i]);
    if (j == cb.end()) continue;
    const code::ASTNodeMetadata* record = tree.node_metadata.find(ca[i]);
    if (!record || record->kind.size() < 2 || !record->kind.starts_with("if")) return false;
    const std::optional<NodeId> child_a = i > 0 ? std::optional(ca[i - 1]) : std::nullopt;
    const std::optional<NodeId> child_b = j != cb.begin() ? std::optional(*(j - 1)) : std::nullopt;
    return child_a != child_b;
  }
  return false;
}

std::optional<NodeId> enclosing_function(NodeId node, const code::ASTMetadata& tree) {
  for (std::optional<NodeId> at = tree.parents.get(node); at; at = tree.parents.get(*at)) {
    const code::ASTNodeMetadata* record = tree.node_metadata.find(*at);
    if (record && function_like(record->kind)) return at;
  }
  return std::nullopt;
}

std::vector<Copy> find_copies(const code::ASTMetadata& own, const code::ASTMetadata& other,
                              const DirectionMap& own_map, const DirectionMap& other_map, const ASTDiff& diff) {
  struct HashFacts {
    // Counts own-side copies paired with an equal partner; `paired` and `partner` hold the last
    // one seen and are used only when this is 1.
    std::size_t paired_copies = 0;
    NodeId paired = 0;
    NodeId partner = 0;
    bool others_paired = false;
  };
  absl::flat_hash_map<std::uint64_t, HashFacts> by_hash;
  std::vector<Copy> found;
  for (std::uint32_t i = 0; i < own.node_count(); ++i) {
    const code::ASTNodeMetadata& record = own.node_metadata.by_preorder(i);
    const NodeId c = own.index->id_at(i);
    // The cheap tests first; the subtree walk last.
    if (own_map.is_paired_at(*own.index, i)) continue;
    if (!record.kind.ends_with("_statement") && !record.kind.ends_with("_declaration")) continue;
    const std::uint32_t* size = own.subtree_sizes.find(c);
    if (!size || *size < 5) continue;
    const std::optional<NodeId> parent = own.parents.get(c);
    if (!parent || own_map.is_paired(*parent)) continue;
    const std::uint64_t* hash = own.node_hash.find(c);
    if (!hash || !fully_unmatched(c, own, own_map)) continue;
    // Per hash, not per candidate: equal statements are often many, and
    // nothing changes while candidates are collected.
    auto [it, fresh] = by_hash.try_emplace(*hash);
    HashFacts& facts = it->second;
    if (fresh) {
      for (NodeId b : own.nodes_by_hash.find(*hash)) {
        const std::optional<NodeId> partner = own_map.get(b);
        if (!partner || *partner == 0 || other.node_hash.get(*partner) != *hash) continue;
        ++facts.paired_copies;
        facts.paired = b;
        facts.partner = *partner;
      }
      const auto theirs = other.nodes_by_hash.find(*hash);
      // If an equal statement on the other side were still unpaired, it could be a one-to-one
      // partner for c, so no group is made.
      facts.others_paired =
          std::all_of(theirs.begin(), theirs.end(), [&](NodeId n) { return other_map.is_paired(n); });
    }
    if (facts.paired_copies != 1 || facts.paired == c || !facts.others_paired) continue;
    const Copy copy{c, facts.paired, facts.partner};
    if (diff.before_group.contains(copy.paired) || diff.after_group.contains(copy.paired)) continue;
    // Equal nesting means the paired copy kept its surroundings. A statement taken from a function
    // body into both branches has an extra `if` in its list and passes.
    if (nesting(copy.paired, own) == nesting(copy.partner, other)) continue;
    if (!in_two_branches(own, c, copy.paired)) continue;
    const std::optional<NodeId> function = enclosing_function(c, own);
    if (!function || enclosing_function(copy.paired, own) != function) continue;
    if (other_map.get(copy.partner) != copy.paired) continue;
    found.push_back(copy);
  }
  // Only the outermost copies: the recording descends into the rest.
  code::NodeSet extras;
  for (const Copy& copy : found) extras.insert(copy.extra);
  // record reaches nested copies from the outermost one; keeping them too would process the same
  // nodes twice.
  std::erase_if(found, [&](const Copy& copy) {
    for (std::optional<NodeId> at = own.parents.get(copy.extra); at; at = own.parents.get(*at))
      if (extras.contains(*at)) return true;
    return false;
  });
  return found;
}

void solve(const code::ASTMetadata& before, const code::ASTMetadata& after, ASTDiff& diff) {
  for (const bool before_side : {true, false}) {
    const code::ASTMetadata& own = before_side ? before : after;
    const code::ASTMetadata& other = before_side ? after : before;
    const DirectionMap& own_map = before_side ? diff.before_to_after : diff.after_to_before;
    const DirectionMap& other_map = before_side ? diff.after_to_before : diff.before_to_after;
    for (const Copy& copy : find_copies(own, other, own_map, other_map, diff))
      record(copy, before_side, own, other, diff);
  }
}

}  // namespace diff::solve_multi_maps
