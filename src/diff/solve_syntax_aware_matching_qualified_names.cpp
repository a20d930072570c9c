/*
 * Pairs declarations that carry the same kind and qualified name in both trees. Structural nodes
 * are grouped by that key, either by walking the tree or by reading the metadata tables. From the
 * full groups come the orphans, members whose key the other side lacks although it has their
 * container; then only keys held by one node on each side are kept. For each pair taken, its
 * orphans are settled first, then identical or uniquely named parts, and last the pair itself, all
 * written to the diff under way.
 */
#include "diff/solve_syntax_aware_matching_qualified_names.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "diff/apted/common/cost_model.h"
#include "diff/apted/common/emit.h"
#include "diff/apted/common/prematch.h"
#include "diff/apted/common/residual.h"
#include "diff/apted/common/resolve.h"
#include "diff/nodes.h"
#include "diff/nodes_identity.h"
#include "diff/parallel_pairs.h"
#include "diff/solve_greedy_anchor_blocks.h"

namespace diff::solve_syntax_aware_matching {

namespace {

// Nodes without a record sort after every node with one.
std::uint64_t preorder_key(const code::ASTMetadata& metadata, NodeId id) {
  const code::ASTNodeMetadata* record = metadata.node_metadata.find(id);
  return record ? record->preorder_index : std::numeric_limits<std::uint64_t>::max();
}

// A node is not below itself, and the climb ends with false once no parent is recorded.
bool strictly_below(NodeId node, NodeId ancestor, const code::ParentTable& parents) {
  for (auto p = parents.get(node); p; p = parents.get(*p))
    if (*p == ancestor) return true;
  return false;
}

void resolve_one(NodeId before, NodeId after, const code::ASTMetadata& before_meta,
                 const code::ASTMetadata& after_meta, ASTDiff& diff) {
  apted::common::resolve::resolve_forest({before}, {after}, before_meta, after_meta,
                                         nodes::language_operator_family_mask(before_meta.language),
                                         kQualifiedNameLabel, diff);
}

// Leaves the short name out: this is the condition for comparing two orphans by similarity, while
// same_member asks for the name as well.
bool same_container(const OrphanMember& x, const OrphanMember& y) {
  return x.member_kind == y.member_kind && x.container_kind == y.container_kind &&
         x.container_name == y.container_name;
}

bool same_member(const OrphanMember& x, const OrphanMember& y) {
  return same_container(x, y) && x.short_name == y.short_name;
}

// `Box::run(int)` becomes `run(int)` and then `run`, so members that differ only in their
// parameter list get the same short name.
std::string short_name_of(std::string_view qualified) {
  if (auto colons = qualified.rfind("::"); colons != std::string_view::npos)
    qualified.remove_prefix(colons + 2);
  if (auto paren = qualified.find('('); paren != std::string_view::npos)
    qualified = qualified.substr(0, paren);
  return std::string(qualified);
}

}  // namespace

// `names` holds the names of the structural ancestors of the current node, outermost first. A
// method `f` in a class `A` is filed under `A::f`, and nodes without an identity add nothing to
// the name.
QualifiedNameGroups collect_qualified_name_groups(TSNode start, code::Language language,
                                                  std::string_view source) {
  QualifiedNameGroups groups;
  std::vector<std::string> names;
  std::vector<bool> named;  // per entered node: whether it pushed a name
  TSTreeCursor cursor = ts_tree_cursor_new(start);
  for (;;) {
    const TSNode node = ts_tree_cursor_current_node(&cursor);
    if (auto identity = nodes::is_semantically_structural(node, language, source)) {
      // Built before the node's own name is pushed, so the prefix consists of ancestors only. The
      // name itself is moved from last, after this use.
      std::string qualified = names.empty() ? identity->name
                                            : fmt::format("{}::{}", fmt::join(names, "::"), identity->name);
      groups[{std::move(identity->label), std::move(qualified)}].push_back(code::node_id(node));
      names.push_back(std::move(identity->name));
      named.push_back(true);
    } else {
      // Unnamed nodes need an entry too: leaving a node pops one flag, which tells whether a name
      // has to go with it.
      named.push_back(false);
    }
    if (ts_tree_cursor_goto_first_child(&cursor)) continue;
    // Leave finished nodes until one has a next sibling.
    for (;;) {
      // The name goes before the cursor moves on, or the next sibling would be filed as if it were
      // inside this node.
      if (named.back()) names.pop_back();
      named.pop_back();
      if (ts_tree_cursor_goto_next_sibling(&cursor)) break;
      // The cursor cannot climb above the node it was made with, so a failed step to the parent
      // means that the whole subtree is done. This is the loop's one way out and the place where
      // the cursor is freed.
      if (!ts_tree_cursor_goto_parent(&cursor)) {
        ts_tree_cursor_delete(&cursor);
        return groups;
      }
    }
  }
}

// One pass over consecutive preorder positions replaces the cursor. With no node to climb out of,
// each name is stored with the position where its subtree ends.
QualifiedNameGroups collect_qualified_name_groups(const code::ASTMetadata& metadata, std::uint32_t start,
                                                  code::Language language, std::string_view source) {
  QualifiedNameGroups groups;
  // A start beyond the last node, or metadata without a node table, yields no groups.
  if (start >= metadata.node_count() || !metadata.nodes) return groups;
  std::vector<std::string> names;
  std::vector<std::uint32_t> ends;  // where the subtree of each name's node ends, in preorder
  const std::uint32_t end = start + metadata.subtree_sizes.by_preorder(start);
  for (std::uint32_t pos = start; pos < end; ++pos) {
    // A class at 3 with subtree size 5 ends at 8, so its name is dropped when position 8 is
    // reached. Several nested subtrees can end at the same position, hence the loop.
    while (!ends.empty() && pos >= ends.back()) {
      ends.pop_back();
      names.pop_back();
    }
    const TSNode node = metadata.nodes->by_preorder(pos);
    auto identity = nodes::is_semantically_structural(node, language, source);
    if (!identity) continue;
    std::string qualified = names.empty() ? identity->name
                                          : fmt::format("{}::{}", fmt::join(names, "::"), identity->name);
    groups[{std::move(identity->label), std::move(qualified)}].push_back(code::node_id(node));
    names.push_back(std::move(identity->name));
    ends.push_back(pos + metadata.subtree_sizes.by_preorder(pos));
  }
  return groups;
}

QualifiedNameGroups collect_qualified_name_groups_excluding_root(TSNode start, NodeId start_id,
                                                                 code::Language language,
                                                                 std::string_view source) {
  // The walk includes `start` so that its name becomes part of the names below it; only its own
  // entry is taken out afterwards.
  QualifiedNameGroups groups = collect_qualified_name_groups(start, language, source);
  for (auto it = groups.begin(); it != groups.end();) {
    std::erase(it->second, start_id);
    if (it->second.empty()) {
      // This map's erase returns no iterator, so `it` is advanced before its element goes. An
      // emptied group has to be removed because callers test for a key's presence, not for its
      // members.
      groups.erase(it++);
    } else {
      ++it;
    }
  }
  return groups;
}

std::vector<grouped_greedy_matcher::Candidate<QualifiedName>> flatten_and_sort_candidates(
    const QualifiedNameGroups& groups, const code::ASTMetadata& metadata) {
  std::vector<grouped_greedy_matcher::Candidate<QualifiedName>> out;
  for (const auto& [key, members] : groups)
    for (NodeId id : members) out.push_back({id, key});
  // Without records, the keys give the order the hash map would not.
  std::stable_sort(out.begin(), out.end(), [&](const auto& x, const auto& y) {
    const std::uint64_t px = preorder_key(metadata, x.node), py = preorder_key(metadata, y.node);
    if (px != py) return px < py;
    return x.key < y.key;
  });
  return out;
}

std::vector<OrphanMember> collect_orphan_members(const QualifiedNameGroups& self,
                                                 const QualifiedNameGroups& other,
                                                 const code::ASTMetadata& metadata) {
  // Points at the keys inside `self`, which must not change while the map is in use.
  code::NodeMap<const QualifiedName*> key_of;
  for (const auto& [key, members] : self)
    for (NodeId id : members) key_of.insert_or_assign(id, &key);

  const code::Language language = metadata.language;
  std::vector<OrphanMember> orphans;
  for (const auto& [key, members] : self) {
    // If class `A` keeps its name and `f` becomes `g`, then `A::f` is missing on the other side
    // while `A` is there, and `f` is an orphan. If `A` itself is renamed, the container test below
    // fails and its members are not orphans.
    if (other.contains(key)) continue;
    for (NodeId m : members) {
      const code::ASTNodeMetadata* record = metadata.node_metadata.find(m);
      if (!record || !nodes::is_reference(record->kind, language) ||
          nodes::is_import_kind(record->kind, language) || record->kind == "field_declaration")
        continue;
      const QualifiedName* container = nullptr;
      // Stops at the nearest ancestor that has a key. If the other side lacks that one, outer
      // containers are not tried.
      for (auto p = metadata.parents.get(m); p && !container; p = metadata.parents.get(*p)) {
        if (auto it = key_of.find(*p); it != key_of.end()) container = it->second;
      }
      if (!container || !other.contains(*container)) continue;
      orphans.push_back({std::string(record->kind), container->first, container->second,
                         short_name_of(key.second), m});
    }
  }
  // The groups come out of a hash map in no fixed order; sorting makes the result repeatable.
  std::stable_sort(orphans.begin(), orphans.end(), [&](const OrphanMember& x, const OrphanMember& y) {
    return preorder_key(metadata, x.node) < preorder_key(metadata, y.node);
  });
  return orphans;
}

// Expects rows of equal length. With rows {0.9, 0.4} and {0.8, 0.5}, row 0 takes column 0. Row 1
// also prefers column 0, is not the best there and gets nothing; its second choice is not tried. A
// column appears in at most one pair, since a single row can be its only maximum.
std::vector<std::pair<std::size_t, std::size_t>> mutual_best_pairs(
    const std::vector<std::vector<float>>& scores) {
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t r = 0; r < scores.size(); ++r) {
    const auto& row = scores[r];
    // An empty row has no maximum to read.
    if (row.empty()) continue;
    const std::size_t c = static_cast<std::size_t>(std::ranges::max_element(row) - row.begin());
    const float best = row[c];
    if (best < kMinOrphanSimilarity || std::ranges::count(row, best) > 1) continue;
    std::size_t top = 0, ties = 0;
    // Lies below zero, so that a score of 0 still registers as a column's first maximum.
    float column_best = -1.0f;
    for (std::size_t k = 0; k < scores.size(); ++k) {
      if (scores[k][c] > column_best) {
        column_best = scores[k][c];
        top = k;
        ties = 1;
      } else if (scores[k][c] == column_best) {
        ++ties;
      }
    }
    if (top == r && ties == 1) pairs.emplace_back(r, c);
  }
  return pairs;
}

void resolve_orphan_members(NodeId before, NodeId after, const std::vector<OrphanMember>& before_orphans,
                            const std::vector<OrphanMember>& after_orphans,
                            const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta,
                            ASTDiff& diff) {
  // The orphan lists cover whole groups and were made before any pair was taken. Each call
  // therefore narrows them to the members below this pair that the diff has not mapped by now.
  std::vector<const OrphanMember*> in_play_before, in_play_after;
  for (const OrphanMember& o : before_orphans)
    if (!diff.before_to_after.contains(o.node) && strictly_below(o.node, before, before_meta.parents))
      in_play_before.push_back(&o);
  for (const OrphanMember& o : after_orphans)
    if (!diff.after_to_before.contains(o.node) && strictly_below(o.node, after, after_meta.parents))
      in_play_after.push_back(&o);

  // Only orphans with a counterpart of their kind in the same container count.
  std::vector<const OrphanMember*> kept_before, kept_after;
  for (const OrphanMember* b : in_play_before)
    if (std::ranges::any_of(in_play_after, [&](const OrphanMember* a) { return same_container(*b, *a); }))
      kept_before.push_back(b);
  // Checked against the kept before side. Every kept before orphan has a partner that passes this
  // test, so an empty result here means that both lists are empty.
  for (const OrphanMember* a : in_play_after)
    if (std::ranges::any_of(kept_before, [&](const OrphanMember* b) { return same_container(*b, *a); }))
      kept_after.push_back(a);
  if (kept_after.empty()) return;

  std::vector<bool> before_paired(kept_before.size()), after_paired(kept_after.size());
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t i = 0; i < kept_before.size(); ++i) {
    const OrphanMember& b = *kept_before[i];
    const auto alike = [&](const OrphanMember* o) { return same_member(b, *o); };
    // The count includes `b` itself, so 1 means that it has no twin on its own side. Overloads
    // with one short name fail here and go on to the similarity step.
    if (std::ranges::count_if(kept_before, alike) != 1) continue;
    if (std::ranges::count_if(kept_after, alike) != 1) continue;
    // Exactly one match was counted just above, so the search finds it.
    const std::size_t j = static_cast<std::size_t>(std::ranges::find_if(kept_after, alike) - kept_after.begin());
    pairs.emplace_back(i, j);
    before_paired[i] = after_paired[j] = true;
  }

  // The rest by similarity: a row pairs with its column when each is the
  // other's only maximum.
  std::vector<std::size_t> rows, columns;
  for (std::size_t i = 0; i < kept_before.size(); ++i)
    if (!before_paired[i]) rows.push_back(i);
  for (std::size_t j = 0; j < kept_after.size(); ++j)
    if (!after_paired[j]) columns.push_back(j);
  if (!rows.empty() && !columns.empty()) {
    // Pairs from different containers keep the score 0, which lies under kMinOrphanSimilarity, so
    // they can never be chosen.
    std::vector<std::vector<float>> score(rows.size(), std::vector<float>(columns.size(), 0.0f));
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const OrphanMember& b = *kept_before[rows[r]];
      for (std::size_t c = 0; c < columns.size(); ++c) {
        const OrphanMember& a = *kept_after[columns[c]];
        if (same_container(b, a))
          score[r][c] = apted::common::residual::entry_similarity(before_meta, b.node, after_meta, a.node);
      }
    }
    // The indices refer to `rows` and `columns` and are translated back to positions in the kept
    // lists.
    for (auto [r, c] : mutual_best_pairs(score)) {
      pairs.emplace_back(rows[r], columns[c]);
      before_paired[rows[r]] = after_paired[columns[c]] = true;
    }
  }

  // All pairs are chosen before the first one is resolved, so the mappings written here cannot
  // influence the choice.
  for (auto [i, j] : pairs) resolve_one(kept_before[i]->node, kept_after[j]->node, before_meta, after_meta, diff);
  using apted::common::add_prune_mappings;
  // What is still unpaired had a counterpart of its kind in the same container but was not matched
  // to it, and its whole subtree is marked as deleted, or as inserted on the after side. Orphans
  // that were filtered out earlier are not touched here.
  for (std::size_t i = 0; i < kept_before.size(); ++i)
    if (!before_paired[i])
      add_prune_mappings(kept_before[i]->node, before_meta, kQualifiedNameLabel, diff,
                         apted::common::kDeleteSide, MappingKind::Delete, apted::common::subtree_del_cost);
  for (std::size_t j = 0; j < kept_after.size(); ++j)
    if (!after_paired[j])
      add_prune_mappings(kept_after[j]->node, after_meta, kQualifiedNameLabel, diff,
                         apted::common::kInsertSide, MappingKind::Insert, apted::common::subtree_del_cost);
}

// Takes the groups by value because it thins them out.
void match_qualified_name_groups(QualifiedNameGroups before, QualifiedNameGroups after,
                                 const code::ASTMetadata& before_meta,
                                 const code::ASTMetadata& after_meta, ASTDiff& diff) {
  // Has to come before the groups are reduced. Orphans are found by keys that the other side
  // lacks, and a name erased for being shared by several declarations would look like a missing
  // one.
  const std::vector<OrphanMember> before_orphans = collect_orphan_members(before, after, before_meta);
  const std::vector<OrphanMember> after_orphans = collect_orphan_members(after, before, after_meta);
  // A name shared by several declarations of one side (overload stubs, one
  // definition per preprocessor branch) says nothing about which of them
  // corresponds; the child-list cost would then favour the smallest, so
  // such groups are left to the later passes.
  absl::erase_if(before, [&](const auto& group) {
    auto other = after.find(group.first);
    return group.second.size() != 1 || other == after.end() || other->second.size() != 1;
  });
  // `before` now holds only keys with a single member on each side, so looking the key up there is
  // enough. A name held twice before and once after is already gone from `before` and is dropped
  // here too.
  absl::erase_if(after, [&](const auto& group) { return group.second.size() != 1 || !before.contains(group.first); });
  const auto before_candidates = flatten_and_sort_candidates(before, before_meta);
  const auto after_candidates = flatten_and_sort_candidates(after, after_meta);
  // A pair without a ratio counts as costing nothing. The function never returns nullopt, so it
  // refuses no pair; equal kind and name are reason enough.
  const auto cost = [&](NodeId b, NodeId a) -> std::optional<double> {
    return solve_greedy_anchor_blocks::cost_ratio(b, a, before_meta, after_meta).value_or(0.0);
  };
  // Writes to the `target` it is given rather than to `diff`, since pairs may be resolved in
  // batches. The enclosing pair comes last, after its renamed members and the parts that can be
  // matched with certainty have been entered.
  const auto accept = [&](NodeId b, NodeId a, ASTDiff& target) {
    resolve_orphan_members(b, a, before_orphans, after_orphans, before_meta, after_meta, target);
    namespace prematch = apted::common::prematch;
    prematch::prematch_identical_statement_siblings(b, a, before_meta, after_meta, kQualifiedNameLabel, target);
    prematch::prematch_identical_if_clauses(b, a, before_meta, after_meta, kQualifiedNameLabel, target);
    prematch::prematch_unique_named_locals(b, a, before_meta, after_meta, target);
    resolve_one(b, a, before_meta, after_meta, target);
  };
  // Declarations side by side (functions of a module) cannot affect one
  // another, so runs of such pairs are resolved at once.
  grouped_greedy_matcher::take_in_batches(
      grouped_greedy_matcher::rate(diff, before_candidates, after_candidates, cost), before_meta, after_meta,
      [&](const parallel_pairs::Pair& p, ASTDiff& target) { accept(p.before, p.after, target); }, diff);
}

}  // namespace diff::solve_syntax_aware_matching
