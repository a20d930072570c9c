/*
 * Moves leaf pairs between a statement and its partner so that identical leaves end up together,
 * in two passes over one diff. The first breaks an Update pair when either end has a sole unpaired
 * twin; the second joins before leaves still unpaired to their only twin in the partner statement,
 * and can use leaves the first set free. Both look for twins through each Side's UnpairedLeaves,
 * which caches what the diff's direction maps say. An edit of a pair must therefore be followed by
 * changed() on both sides, or later answers go stale.
 */
#include "diff/solve_renamed_twins.h"

#include <algorithm>
#include <limits>
#include <span>
#include <utility>

#include "diff/nodes.h"

namespace diff::solve_renamed_twins {

namespace {

using code::NodeId;

constexpr std::uint32_t kLast = std::numeric_limits<std::uint32_t>::max();
// Subtrees and lists of copies up to this size are walked: a set pays
// only for the wide ones.
constexpr std::uint32_t kWalked = 256;
constexpr ASTMapping kTwin{MappingOrigin::Tag::RenamedTwins, 0, MappingKind::Identical};

bool named_leaf(const code::ASTNodeMetadata* record) {
  return record && record->children.empty() && record->is_named;
}

// Partner 0 marks a recorded deletion or insertion, which has to go before the real pair is added.
// The changed() calls come last because they read the new state from the maps.
void record_pair(NodeId b, NodeId a, const Side& before, const Side& after, ASTDiff& diff) {
  if (diff.before_to_after.get(b) == NodeId{0}) diff.remove_delete_mapping(b);
  if (diff.after_to_before.get(a) == NodeId{0}) diff.remove_insert_mapping(a);
  diff.add_mapping(b, a, kTwin);
  before.unpaired.changed(b);
  after.unpaired.changed(a);
}

bool binary_parent(const code::ASTMetadata& tree, NodeId node) {
  const std::optional<NodeId> parent = tree.parents.get(node);
  if (!parent) return false;
  const code::ASTNodeMetadata* record = tree.node_metadata.find(*parent);
  return record && record->kind.size() >= 6 && record->kind.starts_with("binary");
}

void false_updates(const Side& before, const Side& after, ASTDiff& diff) {
  std::vector<std::pair<std::pair<std::uint32_t, std::uint32_t>, code::NodePair>> updates;
  for (const auto& [key, mapping] : diff.mappings)
    if (key.first != 0 && key.second != 0 && mapping.kind == MappingKind::Update)
      updates.push_back({{before.tree.preorder_of(key.first).value_or(kLast),
                          after.tree.preorder_of(key.second).value_or(kLast)},
                         key});
  // Preorder on both sides fixes the order of repairs, which would otherwise follow the iteration
  // order of diff.mappings. The copy also lets the loop below edit that map.
  std::sort(updates.begin(), updates.end());
  for (const auto& [order, key] : updates) {
    const auto [b, a] = key;
    if (diff.before_to_after.get(b) != a) continue;
    // Both questions are asked while b and a are still paired: once freed, b would count as an
    // unpaired copy under its own parent and sole_twin would refuse. When f(a, b) becomes f(b, a)
    // with only a and b paired, both twins exist and two pairs result.
    const std::optional<NodeId> t1 = sole_twin(before, after, b, a);
    const std::optional<NodeId> t2 = sole_twin(after, before, a, b);
    if (!t1 && !t2) continue;
    diff.remove_match_mapping(b, a);
    before.unpaired.changed(b);
    after.unpaired.changed(a);
    if (t1) record_pair(b, *t1, before, after, diff);
    if (t2) record_pair(*t2, a, before, after, diff);
  }
}

void unpaired_twins_in_statements(const Side& before, const Side& after, ASTDiff& diff) {
  // Many leaves share one wide statement: whether it has a body is asked once.
  code::NodeMap<bool> known_bodies;
  const auto bodies = [&](const code::ASTMetadata& tree, NodeId statement) {
    auto [at, added] = known_bodies.try_emplace(statement, false);
    if (added) at->second = has_body(tree, statement);
    return at->second;
  };
  std::vector<NodeId> leaves;
  for (const auto& [id, record] : before.tree.node_metadata)
    if (named_leaf(&record) && !diff.before_to_after.is_paired(id)) leaves.push_back(id);
  for (NodeId b : leaves) {
    const code::ASTNodeMetadata& leaf = before.tree.node_metadata.at(b);
    const std::optional<NodeId> sb = enclosing_statement(before.tree, b);
    if (!sb) continue;
    const std::optional<NodeId> sa = diff.before_to_after.get(*sb);
    if (!sa || *sa == 0) continue;
    // A limit of 2 is enough to tell a sole twin from several.
    const std::vector<NodeId> twins = after.unpaired.in_subtree(*sa, leaf, 2);
    if (twins.size() != 1) continue;
    const NodeId y = twins.front();
    if (enclosing_statement(after.tree, y) != sa) continue;
    if (bodies(before.tree, *sb) || bodies(after.tree, *sa)) continue;
    // The leaf must be unique on its own side too: with two unpaired copies here, neither has the
    // better claim to y.
    if (before.unpaired.in_subtree(*sb, leaf, 2) != std::vector<NodeId>{b}) continue;
    if (nodes::is_identifier_kind(leaf.kind)) {
      const std::vector<std::string_view> own_role = role(before.tree, b);
      if (own_role != role(after.tree, y)) {
        // A twin in another role is taken only if no other unpaired copy in the after tree has the
        // leaf's role. For f(a) turned into g[a] followed by f(a), the a in g[a] is passed over.
        const auto others = after.index.leaves(leaf.kind, leaf.text);
        const bool better = std::any_of(others.begin(), others.end(), [&](NodeId z) {
          return z != y && !diff.after_to_before.is_paired(z) && role(after.tree, z) == own_role;
        });
        if (better) continue;
      }
    } else if (binary_parent(before.tree, b) != binary_parent(after.tree, y)) {
      // Leaves that are not identifiers skip the role test, but the 1 of 1 + 2 does not pair with
      // a 1 standing alone as an argument.
      continue;
    }
    record_pair(b, y, before, after, diff);
  }
}

}  // namespace

// The keys are views, so the characters behind kind and text must outlive this object; sole_twin
// passes a leaf of the other tree. The returned reference holds only until a new key makes the
// flat_hash_map rehash.
std::set<std::uint32_t>& UnpairedLeaves::of(std::string_view kind, std::string_view text) {
  auto [at, added] = sets_.try_emplace(std::pair{kind, text});
  if (added) {
    for (NodeId id : index_.leaves(kind, text)) {
      const std::optional<std::uint32_t> preorder = tree_.preorder_of(id);
      if (preorder && tree_.node_metadata.by_preorder(*preorder).is_named &&
          !map_.is_paired_at(*tree_.index, *preorder))
        at->second.insert(*preorder);
    }
  }
  return at->second;
}

std::vector<NodeId> UnpairedLeaves::in_subtree(NodeId root, const code::ASTNodeMetadata& leaf,
                                               std::size_t limit) {
  std::vector<NodeId> out;
  const std::optional<std::uint32_t> first = tree_.preorder_of(root);
  if (!first) return out;
  const std::uint32_t end = *first + tree_.subtree_sizes.by_preorder(*first);
  if (end - *first <= kWalked) {
    // The test runs before the decrement, so first 10 and end 13 visit 12, 11 and 10, root
    // included.
    for (std::uint32_t at = end; at-- > *first && out.size() < limit;) {
      const code::ASTNodeMetadata& record = tree_.node_metadata.by_preorder(at);
      if (record.children.empty() && record.is_named && record.kind == leaf.kind &&
          record.text == leaf.text && !map_.is_paired_at(*tree_.index, at))
        out.push_back(tree_.index->id_at(at));
    }
    return out;
  }
  const std::set<std::uint32_t>& set = of(leaf.kind, leaf.text);
  // Steps back before reading, since lower_bound gives the first position past the subtree. With
  // {4, 11, 20} and the range 10 to 13 it starts at 20, takes 11 and stops at 4.
  for (auto at = set.lower_bound(end); at != set.begin() && out.size() < limit;) {
    if (*--at < *first) break;
    out.push_back(tree_.index->id_at(*at));
  }
  return out;
}

std::size_t UnpairedLeaves::count(const code::ASTNodeMetadata& leaf, std::size_t limit) {
  const std::span<const NodeId> copies = index_.leaves(leaf.kind, leaf.text);
  // A set that already exists is used even for few copies; otherwise a short list is scanned
  // without creating a set to maintain.
  if (copies.size() > kWalked || sets_.contains(std::pair{leaf.kind, leaf.text}))
    return std::min(of(leaf.kind, leaf.text).size(), limit);
  std::size_t n = 0;
  for (NodeId id : copies) {
    if (n >= limit) break;
    if (!map_.is_paired(id) && tree_.node_metadata.at(id).is_named) ++n;
  }
  return n;
}

void UnpairedLeaves::changed(NodeId id) {
  const std::optional<std::uint32_t> preorder = tree_.preorder_of(id);
  if (!preorder) return;
  const code::ASTNodeMetadata& record = tree_.node_metadata.by_preorder(*preorder);
  if (!named_leaf(&record)) return;
  auto at = sets_.find(std::pair{record.kind, record.text});
  // With no set for this text there is nothing to update: of() reads the map when it first fills
  // one.
  if (at == sets_.end()) return;
  if (map_.is_paired_at(*tree_.index, *preorder))
    at->second.erase(*preorder);
  else
    at->second.insert(*preorder);
}

std::optional<NodeId> sole_twin(const Side& own, const Side& other, NodeId node, NodeId partner) {
  const code::ASTNodeMetadata* leaf = own.tree.node_metadata.find(node);
  if (!named_leaf(leaf)) return std::nullopt;
  const std::optional<NodeId> parent = own.tree.parents.get(node);
  if (!parent) return std::nullopt;
  const std::optional<NodeId> counterpart = own.map.get(*parent);
  if (!counterpart || *counterpart == 0) return std::nullopt;
  const std::vector<NodeId> twins = other.unpaired.in_subtree(*counterpart, *leaf, 2);
  if (twins.size() != 1) return std::nullopt;
  const std::optional<NodeId> statement = enclosing_statement(other.tree, twins.front());
  if (!statement || enclosing_statement(other.tree, partner) != statement || has_body(other.tree, *statement))
    return std::nullopt;
  // The twin must also be the only unpaired copy in the whole other tree, not just under the
  // parent's partner.
  if (other.unpaired.count(*leaf, 2) != 1) return std::nullopt;
  // Another unpaired copy under the same parent has an equal claim to the twin.
  if (!own.unpaired.in_subtree(*parent, *leaf, 1).empty()) return std::nullopt;
  return twins.front();
}

void solve(const code::ASTMetadata& before, const code::ASTMetadata& after, ASTDiff& diff) {
  const LeafIndex before_index(before);
  const LeafIndex after_index(after);
  UnpairedLeaves before_unpaired(before, diff.before_to_after, before_index);
  UnpairedLeaves after_unpaired(after, diff.after_to_before, after_index);
  const Side b{before, diff.before_to_after, before_index, before_unpaired};
  const Side a{after, diff.after_to_before, after_index, after_unpaired};
  false_updates(b, a, diff);
  unpaired_twins_in_statements(b, a, diff);
}

}  // namespace diff::solve_renamed_twins
