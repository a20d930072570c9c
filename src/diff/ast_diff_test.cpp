/*
 * Checks how a diff record keeps three views: the mappings, keyed by (before, after) id pairs, and
 * one partner map for each direction. Some tests write and remove pairs and groups and read back
 * the exact state, leftovers included. Others run one script of operations on two forms of a
 * record or map, a copy against an overlay or a hashed map against a bound one, and expect equal
 * reads. Id 0 means no partner, so a delete is {id, 0} and an insert {0, id}.
 */
#include "diff/ast_diff.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "common/panic.h"

namespace diff {
namespace {

const ASTMapping kMatch{MappingOrigin::labelled("unique_type_matching"), 3, MappingKind::Match};
const ASTMapping kDelete{MappingOrigin::Tag::HashDescent, 5, MappingKind::Delete};
const ASTMapping kInsert{MappingOrigin::Tag::MovedSubtrees, 1, MappingKind::Insert};

using code::NodePair;

// Sorted, so that expected lists can be written in id order whatever order the mappings are walked
// in.
std::vector<NodePair> keys(const ASTDiff& d) {
  std::vector<NodePair> out;
  for (const auto& [key, mapping] : d.mappings) out.push_back(key);
  std::sort(out.begin(), out.end());
  return out;
}

TEST(MappingValues, TagsKindsAndNames) {
  EXPECT_EQ(static_cast<int>(MappingKind::Match), 7);
  EXPECT_EQ(static_cast<int>(MappingKind::DeleteSubtree), 6);
  // No tag has the value 5, so Labelled is 6 although only five tags come before it.
  EXPECT_EQ(static_cast<std::uint64_t>(MappingOrigin::Tag::Labelled), 6u);
  EXPECT_EQ(static_cast<std::uint64_t>(MappingOrigin::Tag::GreedyAnchorBlock), 10u);
  EXPECT_EQ(static_cast<std::uint64_t>(MappingOrigin::Tag::BottomUpPropagation), 11u);
  EXPECT_EQ(static_cast<std::uint64_t>(MappingOrigin::Tag::UniqueTypeMatching), 12u);
  EXPECT_EQ(static_cast<std::uint64_t>(MappingOrigin::Tag::SurvivingValues), 28u);
  EXPECT_EQ(fmt::format("{}", kMatch.origin), "Labelled(unique_type_matching)");
  EXPECT_EQ(fmt::format("{} {}", kDelete.origin, kDelete.kind), "HashDescent Delete");
  EXPECT_NE(MappingOrigin::labelled("a"), MappingOrigin::labelled("b"));
  EXPECT_EQ(MappingOrigin(MappingOrigin::Tag::HashMatch), MappingOrigin());
}

TEST(ASTDiff, AddMappingWritesAllThreeViewsIdZeroIncluded) {
  ASTDiff d;
  d.add_mapping(1, 2, kMatch);
  d.add_mapping(3, 0, kDelete);
  d.add_mapping(0, 4, kInsert);
  EXPECT_EQ(keys(d), (std::vector<NodePair>{{0, 4}, {1, 2}, {3, 0}}));
  EXPECT_EQ(d.before_to_after.get(1), 2u);
  EXPECT_EQ(d.after_to_before.get(2), 1u);
  EXPECT_EQ(d.before_to_after.get(3), 0u);
  EXPECT_EQ(d.after_to_before.get(0), 3u);  // the delete's echo under id 0
  EXPECT_EQ(d.before_to_after.get(0), 4u);  // and the insert's
  // Counts and loops skip the entry under 0.
  EXPECT_EQ(d.before_to_after.node_count(), 2u);
  EXPECT_EQ(d.before_to_after.paired_count(), 1u);
  EXPECT_EQ(d.after_to_before.node_count(), 2u);
  std::vector<NodeId> seen;
  for (const auto& [id, partner] : d.before_to_after.nodes()) seen.push_back(id);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<NodeId>{1, 3}));
  // size() does count the entry under 0: the keys are 0, 1 and 3.
  EXPECT_EQ(d.before_to_after.size(), 3u);

  // Re-pairing replaces the partner but keeps the old mapping.
  d.add_mapping(1, 5, kMatch);
  EXPECT_EQ(d.before_to_after.get(1), 5u);
  // 2 still names 1 although 1 has moved on to 5, so after a re-pairing the two directions need
  // not mirror each other.
  EXPECT_EQ(d.after_to_before.get(2), 1u);
  EXPECT_TRUE(d.mappings.contains({1, 2}));
}

// A removal erases its key from the mappings and the entries of its own non-zero ids, without
// checking whom those entries point at. After removing (1, 2), the pair (1, 3) therefore keeps its
// mapping and its after entry but has no before entry.
TEST(ASTDiff, Removals) {
  ASTDiff d;
  d.add_mapping(1, 2, kMatch);
  d.add_mapping(1, 3, kMatch);  // 1 now points at 3
  d.remove_match_mapping(1, 2);
  EXPECT_FALSE(d.mappings.contains({1, 2}));
  EXPECT_FALSE(d.before_to_after.contains(1));  // removed though it pointed at 3
  EXPECT_FALSE(d.after_to_before.contains(2));
  EXPECT_TRUE(d.after_to_before.contains(3));
  EXPECT_TRUE(d.mappings.contains({1, 3}));

  d.add_mapping(7, 0, kDelete);
  d.remove_delete_mapping(7);
  EXPECT_FALSE(d.mappings.contains({7, 0}));
  EXPECT_FALSE(d.before_to_after.contains(7));
  EXPECT_EQ(d.after_to_before.get(0), 7u);  // left alone

  d.add_mapping(0, 8, kInsert);
  d.remove_insert_mapping(8);
  EXPECT_FALSE(d.mappings.contains({0, 8}));
  EXPECT_FALSE(d.after_to_before.contains(8));
  EXPECT_EQ(d.before_to_after.get(0), 8u);

  // Absent keys are ignored.
  d.remove_match_mapping(40, 41);
  d.remove_delete_mapping(40);
  d.remove_insert_mapping(41);
  EXPECT_EQ(d.mappings.size(), 1u);
}

TEST(ASTDiff, GroupWithSurplusBeforeMembers) {
  ASTDiff d;
  const NodeId before[] = {11, 12, 13};
  const NodeId after[] = {21};
  d.add_group(before, after, kMatch);
  EXPECT_EQ(keys(d), (std::vector<NodePair>{{11, 21}, {12, 21}, {13, 21}}));
  for (NodeId b : before) EXPECT_EQ(d.before_to_after.get(b), 21u);
  // The one after member is shared by three pairs, but its own entry names the first of them, 11,
  // not the last.
  EXPECT_EQ(d.after_to_before.get(21), 11u);
  for (NodeId b : before) EXPECT_EQ(d.before_group.at(b), 0u);
  EXPECT_EQ(d.after_group.at(21), 0u);
  ASSERT_EQ(d.groups.size(), 1u);
  EXPECT_EQ(d.groups[0], (NodeGroup{{11, 12, 13}, {21}}));
  for (const auto& [key, mapping] : d.mappings) EXPECT_EQ(mapping, kMatch);
}

TEST(ASTDiff, GroupWithSurplusAfterMembers) {
  ASTDiff d;
  d.add_mapping(1, 2, kMatch);  // an earlier group-less pair shifts nothing
  const NodeId first_before[] = {1};
  const NodeId first_after[] = {2};
  d.add_group(first_before, first_after, kMatch);
  const NodeId before[] = {31};
  const NodeId after[] = {41, 42};
  d.add_group(before, after, kInsert);
  EXPECT_TRUE(d.mappings.contains({31, 41}));
  EXPECT_TRUE(d.mappings.contains({31, 42}));
  EXPECT_EQ(d.before_to_after.get(31), 41u);
  EXPECT_EQ(d.after_to_before.get(41), 31u);
  EXPECT_EQ(d.after_to_before.get(42), 31u);
  // The group above took index 0. Had the plain pair taken a number too, this would be 2.
  EXPECT_EQ(d.before_group.at(31), 1u);
  EXPECT_EQ(d.after_group.at(42), 1u);
}

TEST(ASTDiff, GroupNeedsBothSides) {
  ASTDiff d;
  const NodeId one[] = {1};
  try {
    d.add_group(one, {}, kMatch);
    ADD_FAILURE() << "no panic";
  } catch (const common::Panic& p) {
    EXPECT_EQ(p.message(), "a group needs members on both sides");
  }
  EXPECT_THROW(d.add_group({}, one, kMatch), common::Panic);
  EXPECT_TRUE(d.groups.empty());
}

// What every reader of a record sees, for the ids 0..9.
struct Seen {
  std::vector<std::optional<NodeId>> before, after;
  std::vector<bool> paired;
  // One slot for each pair, in rows of ten: {3, 0} is at 30 and {0, 4} at 4.
  std::vector<std::optional<ASTMapping>> mappings;
  friend bool operator==(const Seen&, const Seen&) = default;
};

// Uses point lookups only, because an overlay panics on counts and walks. Id 0 is included, so the
// echoes that deletes and inserts leave there are compared too.
Seen seen(const ASTDiff& d) {
  Seen s;
  for (NodeId id = 0; id < 10; ++id) {
    s.before.push_back(d.before_to_after.get(id));
    s.after.push_back(d.after_to_before.get(id));
    EXPECT_EQ(d.before_to_after.contains(id), d.before_to_after.get(id).has_value());
    s.paired.push_back(d.before_to_after.is_paired(id));
    for (NodeId other = 0; other < 10; ++other) {
      const ASTMapping* m = d.find_mapping({id, other});
      // Copied out of the record, so a Seen does not change when the record is edited later.
      s.mappings.push_back(m ? std::optional(*m) : std::nullopt);
    }
  }
  return s;
}

TEST(ASTDiff, AnOverlayReadsLikeACopyAndLeavesItsBaseAlone) {
  ASTDiff base;
  base.add_mapping(1, 2, kMatch);
  base.add_mapping(3, 0, kDelete);
  base.add_mapping(0, 4, kInsert);
  base.add_mapping(5, 6, kMatch);
  base.add_group(std::vector<NodeId>{7}, std::vector<NodeId>{8}, kMatch);
  const ASTDiff before_work = base;

  const auto work = [](ASTDiff& d) {
    d.remove_match_mapping(1, 2);         // a base entry goes
    d.add_mapping(1, 6, kMatch);          // and comes back with another partner
    d.remove_delete_mapping(3);
    d.remove_insert_mapping(4);
    d.add_mapping(0, 4, kDelete);         // re-added with another value
    d.add_mapping(9, 0, kDelete);         // new
    d.remove_delete_mapping(9);           // and gone again
    d.add_group(std::vector<NodeId>{2, 3}, std::vector<NodeId>{9}, kInsert);
  };
  ASTDiff copy = base;
  work(copy);
  std::vector<DiffOp> journal;
  ASTDiff overlay = ASTDiff::over(base);
  overlay.journal = &journal;
  work(overlay);

  // Leftovers must agree as well: the delete of 9 is removed again, but both records still show 9
  // in the after entry under 0.
  EXPECT_EQ(seen(overlay), seen(copy));
  EXPECT_EQ(seen(base), seen(before_work));
  EXPECT_EQ(keys(base), keys(before_work));
  // 6 was paired with 5 in the base and with 1 by the script, so the answer is 1 with kMatch.
  EXPECT_EQ(overlay.mapping_for_node(6), copy.mapping_for_node(6));
  // The base already has group 0, so the group made on the overlay has to be number 1, as in the
  // copy.
  EXPECT_EQ(overlay.before_group.at(2), copy.before_group.at(2));

  // Replay changes the base, so it must follow the checks that the base is untouched.
  base.replay(journal);
  EXPECT_EQ(seen(base), seen(copy));
  EXPECT_EQ(keys(base), keys(copy));
  EXPECT_EQ(base.groups, copy.groups);
  // Counts and walks need the whole map, which an overlay does not have.
  EXPECT_THROW(overlay.before_to_after.node_count(), common::Panic);
}

// A tree whose ids fall in address order opposite to preorder, so that a
// loop in preorder cannot pass for one in id order.
const std::shared_ptr<const code::NodeIndex>& tree_index() {
  // One shared index for the whole run, so the positions given to set_at and get_at belong to the
  // same tree that bind receives. 0x1038 is at position 0 and 0x1008 at 5.
  static const auto index =
      std::make_shared<const code::NodeIndex>(std::vector<NodeId>{0x1038, 0x1030, 0x1028, 0x1020, 0x1010, 0x1008});
  return index;
}

struct DirectionOp {
  bool erase;
  NodeId id;
  NodeId partner;
  bool by_preorder = false;  // set_at, for an id of the tree
};

// In-tree ids, a foreign one (0x9000) and 0, re-set and erased, some twice.
const std::vector<DirectionOp> kOps{
    {false, 0x1038, 7}, {false, 0x1010, 0}, {false, 0, 0x1020}, {false, 0x9000, 3}, {false, 0x1028, 8},
    {true, 0x1028, 0},  {true, 0x1028, 0},  {false, 0x1030, 9}, {false, 0x1030, 0}, {true, 0x9000, 0},
    {false, 0x9000, 4}, {false, 0x1020, 5, true}, {true, 0x4242, 0}, {false, 0x1010, 0, true},
};
// Some ids are there to be absent: 0x1018 lies between tree ids but is not in the tree, 0x1008 is
// in the tree but not set by kOps, and 0x4242 is erased there without having been set.
const std::vector<NodeId> kProbes{0, 0x1038, 0x1030, 0x1028, 0x1020, 0x1018, 0x1010, 0x1008, 0x9000, 0x4242};

// Applies the operations in order and, when asked, collects the result of each erase. An operation
// by preorder looks up its position first, so 0x1020 becomes 3; its id must be in the tree,
// because the lookup is dereferenced.
void run_ops(DirectionMap& map, std::span<const DirectionOp> ops, std::vector<bool>* erased = nullptr) {
  for (const DirectionOp& op : ops) {
    if (op.by_preorder) {
      map.set_at(*tree_index(), *tree_index()->find(op.id), op.partner);
      continue;
    }
    if (!op.erase) {
      map.set(op.id, op.partner);
      continue;
    }
    const bool held = map.erase(op.id);
    if (erased) erased->push_back(held);
  }
}

// Reads got both by id and by preorder position but want by id alone, so want is the plain
// reference for the positional calls.
void expect_same_reads(const DirectionMap& want, const DirectionMap& got) {
  for (NodeId id : kProbes) {
    SCOPED_TRACE(fmt::format("id {:#x}", id));
    EXPECT_EQ(got.get(id), want.get(id));
    EXPECT_EQ(got.contains(id), want.contains(id));
    EXPECT_EQ(got.is_paired(id), want.is_paired(id));
  }
  const code::NodeIndex& tree = *tree_index();
  for (std::uint32_t i = 0; i < tree.size(); ++i) {
    SCOPED_TRACE(fmt::format("preorder {}", i));
    EXPECT_EQ(got.get_at(tree, i), want.get(tree.id_at(i)));
    EXPECT_EQ(got.contains_at(tree, i), want.contains(tree.id_at(i)));
    EXPECT_EQ(got.is_paired_at(tree, i), want.is_paired(tree.id_at(i)));
  }
}

std::vector<std::pair<NodeId, NodeId>> entries(const DirectionMap& map) {
  return {map.nodes().begin(), map.nodes().end()};
}

TEST(DirectionMap, ABoundMapReadsLikeAHashMapAndLoopsInPreorder) {
  // Bound before any write, after some, and never.
  for (std::size_t bound_at : {std::size_t{0}, std::size_t{5}, kOps.size() + 1}) {
    SCOPED_TRACE(fmt::format("bound after {} operations", bound_at));
    DirectionMap plain, dense;
    std::vector<bool> plain_erased, dense_erased;
    for (std::size_t i = 0; i < kOps.size(); ++i) {
      // With 0 the map is bound while empty; with 5 it already holds tree ids, 0x9000 and 0, which
      // must survive the switch. 15 is past the last index, 13, so that round never binds.
      if (i == bound_at) dense.bind(tree_index());
      run_ops(plain, std::span(kOps).subspan(i, 1), &plain_erased);
      run_ops(dense, std::span(kOps).subspan(i, 1), &dense_erased);
    }
    EXPECT_EQ(dense_erased, plain_erased);
    expect_same_reads(plain, dense);
    // At the end five nodes are held, three of them with a partner; size() adds the entry under 0
    // and gives 6.
    EXPECT_EQ(dense.node_count(), plain.node_count());
    EXPECT_EQ(dense.paired_count(), plain.paired_count());
    EXPECT_EQ(dense.size(), plain.size());

    auto got = entries(dense);
    if (bound_at <= kOps.size()) {
      // The tree's nodes in preorder, then the foreign one; never key 0.
      EXPECT_EQ(got, (std::vector<std::pair<NodeId, NodeId>>{
                         {0x1038, 7}, {0x1030, 0}, {0x1020, 5}, {0x1010, 0}, {0x9000, 4}}));
    }
    auto want = entries(plain);
    std::ranges::sort(got);
    std::ranges::sort(want);
    EXPECT_EQ(got, want);
  }
}

TEST(DirectionMap, AnOverlayOnABoundBaseReadsLikeOneOnAHashMap) {
  const std::vector<DirectionOp> base_ops(kOps.begin(), kOps.begin() + 8);
  DirectionMap plain, dense;
  dense.bind(tree_index());
  run_ops(plain, base_ops);
  run_ops(dense, base_ops);
  const auto dense_before = entries(dense);

  // Erase what the base holds, re-set it, set fresh ids and erase them.
  const std::vector<DirectionOp> overlay_ops{
      {true, 0x1038, 0}, {true, 0x1038, 0}, {false, 0x1010, 6}, {true, 0x1030, 0}, {false, 0x1030, 2},
      {false, 0x1008, 1}, {true, 0x1008, 0}, {true, 0x9000, 0}, {false, 0x4242, 0}, {true, 0, 0},
      {false, 0x1020, 3, true},
  };
  DirectionMap plain_over = DirectionMap::over(plain), dense_over = DirectionMap::over(dense);
  std::vector<bool> plain_erased, dense_erased;
  // Compared after each step, because a later write could hide a wrong state in between. After
  // 0x1038 is erased, for example, the overlay must report it gone although the base still has it,
  // and a second erase must give the same result on both overlays.
  for (std::size_t i = 0; i < overlay_ops.size(); ++i) {
    SCOPED_TRACE(fmt::format("after overlay operation {}", i));
    run_ops(plain_over, std::span(overlay_ops).subspan(i, 1), &plain_erased);
    run_ops(dense_over, std::span(overlay_ops).subspan(i, 1), &dense_erased);
    expect_same_reads(plain_over, dense_over);
  }
  EXPECT_EQ(dense_erased, plain_erased);
  EXPECT_EQ(entries(dense), dense_before);
  EXPECT_THROW(dense_over.nodes(), common::Panic);
  EXPECT_THROW(dense_over.bind(tree_index()), common::Panic);
}

// The result is the partner with the mapping. The before side is tried first; 2 and 4 have no
// before entry and are found from the after side, and an id on neither side gives nullopt.
TEST(ASTDiff, MappingForNode) {
  ASTDiff d;
  d.add_mapping(1, 2, kMatch);
  d.add_mapping(3, 0, kDelete);
  d.add_mapping(0, 4, kInsert);
  EXPECT_EQ(d.mapping_for_node(1), (std::pair<NodeId, ASTMapping>{2, kMatch}));
  EXPECT_EQ(d.mapping_for_node(2), (std::pair<NodeId, ASTMapping>{1, kMatch}));
  EXPECT_EQ(d.mapping_for_node(3), (std::pair<NodeId, ASTMapping>{0, kDelete}));
  EXPECT_EQ(d.mapping_for_node(4), (std::pair<NodeId, ASTMapping>{0, kInsert}));
  EXPECT_EQ(d.mapping_for_node(99), std::nullopt);

  // A before entry without its mapping falls through to the after side.
  ASTDiff e;
  // Written directly, because add_mapping would also store {5, 6} and the case could not arise.
  e.before_to_after.set(5, 6);
  e.after_to_before.set(5, 7);
  // The key is (before, after), so for an after node the partner comes first.
  e.mappings[{7, 5}] = kMatch;
  EXPECT_EQ(e.mapping_for_node(5), (std::pair<NodeId, ASTMapping>{7, kMatch}));
}

}  // namespace
}  // namespace diff
