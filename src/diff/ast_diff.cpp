/*
 * Records the decisions of a tree diff, takes them back and repeats them. A change touches the
 * mapping table and the partner maps of the sides concerned, and is appended to the journal if one
 * is set. A record may stand on a base: its containers then hold just its own changes, and markers
 * hide entries that the base still has. Replay applies a journal to another record through the
 * same operations, so the result depends on the order of the ops.
 */
#include "diff/ast_diff.h"

#include <algorithm>
#include <utility>

#include "common/panic.h"

namespace diff {

void DirectionMap::bind(std::shared_ptr<const code::NodeIndex> index) {
  if (base_) common::panic("a direction overlay cannot be bound");
  // The entries are taken out first and put back through set once index_ is in place, which sorts
  // them into table or hash map. With a null index the table is empty and they all return to the
  // map.
  Map held = std::move(map_);
  map_ = Map();
  dense_.assign(index ? index->size() : 0, kAbsent);
  dense_count_ = 0;
  index_ = std::move(index);
  for (const auto& [id, partner] : held) set(id, partner);
}

// An overlay has no index, so its writes land in map_ and the base stays untouched.
void DirectionMap::set(NodeId id, NodeId partner) {
  if (index_) {
    if (const auto at = index_->find(id)) return fill(*at, partner);
  }
  map_.insert_or_assign(id, partner);
}

bool DirectionMap::erase(NodeId id) {
  if (index_) {
    if (const auto at = index_->find(id)) {
      NodeId& slot = dense_[*at];
      if (slot == kAbsent) return false;
      slot = kAbsent;
      --dense_count_;
      return true;
    }
  }
  if (!base_) return map_.erase(id) != 0;
  // Read before the change, since the marker written below makes contains answer false.
  const bool held = contains(id);
  // Just dropping the entry would let the base's show through again. If the base holds 7 -> 9,
  // erase(7) stores 7 -> kAbsent and returns true; a second erase(7) returns false.
  if (base_->contains(id))
    map_.insert_or_assign(id, kAbsent);
  else
    map_.erase(id);
  return held;
}

void DirectionMap::overlay_has_no_whole() { common::panic("a direction overlay has no whole map"); }

std::size_t DirectionMap::paired_count() const {
  std::size_t n = 0;
  for (const auto& [id, partner] : nodes())
    if (partner != 0) ++n;
  return n;
}

namespace {

// Clearing the removal mark keeps a key from being both stored and listed as removed.
void put_mapping(ASTDiff& diff, code::NodePair key, const ASTMapping& mapping) {
  diff.mappings.insert_or_assign(key, mapping);
  if (diff.base) diff.removed_mappings.erase(key);
}

// The mark is set only for keys the base has; without it find_mapping would fall through and
// return the base's mapping.
void drop_mapping(ASTDiff& diff, code::NodePair key) {
  diff.mappings.erase(key);
  if (diff.base && diff.base->has_mapping(key)) diff.removed_mappings.insert(key);
}

}  // namespace

ASTDiff ASTDiff::over(const ASTDiff& base) {
  ASTDiff diff;
  diff.base = &base;
  diff.before_to_after = DirectionMap::over(base.before_to_after);
  diff.after_to_before = DirectionMap::over(base.after_to_before);
  return diff;
}

// Own entries win, then removal marks, then the base. The pointer leads into the record that holds
// the entry, so do not keep it across changes to that record.
const ASTMapping* ASTDiff::find_mapping(code::NodePair key) const {
  if (auto it = mappings.find(key); it != mappings.end()) return &it->second;
  if (!base || removed_mappings.contains(key)) return nullptr;
  return base->find_mapping(key);
}

void ASTDiff::add_mapping(NodeId before, NodeId after, ASTMapping mapping) {
  if (journal) journal->push_back({DiffOp::Kind::AddMapping, before, after, mapping, {}});
  put_mapping(*this, code::NodePair{before, after}, mapping);
  before_to_after.set(before, after);
  after_to_before.set(after, before);
}

// The journal gets ids, not positions, so the entry can be replayed without these trees.
void ASTDiff::add_mapping_at(const code::NodeIndex& before_tree, std::uint32_t before,
                             const code::NodeIndex& after_tree, std::uint32_t after, ASTMapping mapping) {
  const NodeId b = before_tree.id_at(before), a = after_tree.id_at(after);
  if (journal) journal->push_back({DiffOp::Kind::AddMapping, b, a, mapping, {}});
  put_mapping(*this, code::NodePair{b, a}, mapping);
  before_to_after.set_at(before_tree, before, a);
  after_to_before.set_at(after_tree, after, b);
}

void ASTDiff::remove_match_mapping(NodeId before, NodeId after) {
  if (journal) journal->push_back({DiffOp::Kind::RemoveMatch, before, after, {}, {}});
  drop_mapping(*this, code::NodePair{before, after});
  before_to_after.erase(before);
  after_to_before.erase(after);
}

void ASTDiff::remove_delete_mapping(NodeId before) {
  if (journal) journal->push_back({DiffOp::Kind::RemoveDelete, before, 0, {}, {}});
  drop_mapping(*this, code::NodePair{before, 0});
  before_to_after.erase(before);
}

void ASTDiff::remove_insert_mapping(NodeId after) {
  if (journal) journal->push_back({DiffOp::Kind::RemoveInsert, 0, after, {}, {}});
  drop_mapping(*this, code::NodePair{0, after});
  after_to_before.erase(after);
}

void ASTDiff::add_group(std::span<const NodeId> before, std::span<const NodeId> after,
                        ASTMapping mapping) {
  // Checked before anything is journaled or written, because back() below needs a member on each
  // side.
  if (before.empty() || after.empty()) common::panic("a group needs members on both sides");
  if (journal) {
    journal->push_back({DiffOp::Kind::AddGroup, 0, 0, mapping,
                        NodeGroup{{before.begin(), before.end()}, {after.begin(), after.end()}}});
  }
  // The members' own mappings are part of the group's entry.
  std::vector<DiffOp>* const kept = std::exchange(journal, nullptr);
  // Numbering continues after the base's groups: with 3 there and 1 here, the new group is 4.
  const std::size_t g = (base ? base->groups.size() : 0) + groups.size();
  const std::size_t shared = std::min(before.size(), after.size());
  for (std::size_t i = 0; i < shared; ++i) add_mapping(before[i], after[i], mapping);
  // For before {1, 2, 3} and after {8, 9} the pairs are (1, 8), (2, 9) and (3, 9). Only 3's own
  // direction is set, so 9 still points back to 2.
  for (std::size_t i = shared; i < before.size(); ++i) {
    put_mapping(*this, code::NodePair{before[i], after.back()}, mapping);
    before_to_after.set(before[i], after.back());
  }
  for (std::size_t i = shared; i < after.size(); ++i) {
    put_mapping(*this, code::NodePair{before.back(), after[i]}, mapping);
    after_to_before.set(after[i], before.back());
  }
  for (NodeId b : before) before_group.insert_or_assign(b, g);
  for (NodeId a : after) after_group.insert_or_assign(a, g);
  groups.push_back(NodeGroup{{before.begin(), before.end()}, {after.begin(), after.end()}});
  // Recording resumes with a single AddGroup entry for the whole group.
  journal = kept;
}

namespace {

// Long journals insert into a table far larger than the cache: asking for
// the slots a few ops ahead hides most of the misses.
constexpr std::size_t kPrefetchAhead = 8;

// Affects speed alone. Other kinds are skipped, as they do not insert under the op's own pair.
void prefetch_ahead(const ASTDiff& diff, std::span<const DiffOp> ops, std::size_t i) {
  if (i + kPrefetchAhead < ops.size() && ops[i + kPrefetchAhead].kind == DiffOp::Kind::AddMapping)
    diff.mappings.prefetch(
        code::NodePair{ops[i + kPrefetchAhead].before, ops[i + kPrefetchAhead].after});
}

void perform(ASTDiff& diff, const DiffOp& op) {
  switch (op.kind) {
    case DiffOp::Kind::AddMapping:
      diff.add_mapping(op.before, op.after, op.mapping);
      break;
    case DiffOp::Kind::RemoveMatch:
      diff.remove_match_mapping(op.before, op.after);
      break;
    case DiffOp::Kind::RemoveDelete:
      diff.remove_delete_mapping(op.before);
      break;
    case DiffOp::Kind::RemoveInsert:
      diff.remove_insert_mapping(op.after);
      break;
    case DiffOp::Kind::AddGroup:
      diff.add_group(op.group.before, op.group.after, op.mapping);
      break;
  }
}

}  // namespace

// If this record has a journal, the ops are recorded there again. `ops` must therefore not view
// that same journal, whose growth could move the storage being read.
void ASTDiff::replay(std::span<const DiffOp> ops) {
  for (std::size_t i = 0; i < ops.size(); ++i) {
    prefetch_ahead(*this, ops, i);
    perform(*this, ops[i]);
  }
}

void ASTDiff::replay(std::span<const DiffOp> ops,
                     std::span<const std::pair<std::uint32_t, std::uint32_t>> placed,
                     const code::NodeIndex& before_tree, const code::NodeIndex& after_tree) {
  if (placed.size() != ops.size()) common::panic("replay placement does not fit its ops");
  for (std::size_t i = 0; i < ops.size(); ++i) {
    prefetch_ahead(*this, ops, i);
    const DiffOp& op = ops[i];
    const auto [b, a] = placed[i];
    // One unknown position is enough to fall back to ids; for other kinds of op the placement is
    // ignored.
    if (op.kind == DiffOp::Kind::AddMapping && b != kUnplaced && a != kUnplaced)
      add_mapping_at(before_tree, b, after_tree, a, op.mapping);
    else
      perform(*this, op);
  }
}

// A direction entry can outlive its mapping, so a partner without a stored mapping does not end
// the search. Keys are always (before, after), hence the swapped pair in the second lookup.
std::optional<std::pair<NodeId, ASTMapping>> ASTDiff::mapping_for_node(NodeId id) const {
  if (auto partner = before_to_after.get(id)) {
    if (const ASTMapping* m = find_mapping(code::NodePair{id, *partner})) return std::pair{*partner, *m};
  }
  if (auto partner = after_to_before.get(id)) {
    if (const ASTMapping* m = find_mapping(code::NodePair{*partner, id})) return std::pair{*partner, *m};
  }
  return std::nullopt;
}

}  // namespace diff
