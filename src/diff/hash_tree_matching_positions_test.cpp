/*
 * Checks the offset lookups and the nearest-node search against small hand-worked cases, and the
 * backward lookup also against a plain scan that serves as the reference. The randomized test
 * offers the same insertions to a map and its mirror and queries after each step, so an entry
 * dropped too early shows up as a differing answer. Node searches run on an index filled by hand,
 * and an index built from parsed C text is checked for completeness and order.
 */
#include "diff/hash_tree_matching_positions.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "code/code.h"

namespace diff::hash_tree_matching {
namespace {

TEST(ShiftAt, OffsetOfTheGreatestKeyNotAbove) {
  EXPECT_EQ(shift_at({}, 100), 0);
  const ShiftMap shifts{{10, 5}, {20, -3}};
  struct Case {
    std::uint64_t position;
    std::int64_t offset;
  };
  // For 15 the first key above is 20, and one step back gives 10, so the offset is 5. Below 10
  // there is no entry to step back to, hence 0.
  for (Case c : {Case{0, 0}, Case{9, 0}, Case{10, 5}, Case{15, 5}, Case{20, -3}, Case{99, -3}}) {
    EXPECT_EQ(shift_at(shifts, c.position), c.offset) << c.position;
  }
}

// The backward check's question answered by a scan over the whole map.
std::int64_t scan_offset_reaching(const ShiftMap& shifts, std::int64_t position) {
  std::optional<std::pair<std::uint64_t, std::int64_t>> best;
  for (const auto& [key, offset] : shifts) {
    // The sum wraps as unsigned and is then read as signed, just as the class under test does; a
    // signed addition could overflow.
    auto reach = static_cast<std::int64_t>(key + static_cast<std::uint64_t>(offset));
    if (reach <= position && (!best || key > best->first)) best = {key, offset};
  }
  return best ? best->second : 0;
}

TEST(ShiftTargets, AnswersAsTheScanDoes) {
  // Entries arrive one by one as pairs are matched; queries interleave.
  std::mt19937_64 rng(7);
  for (int round = 0; round < 50; ++round) {
    ShiftMap shifts;
    ShiftTargets targets;
    for (int step = 0; step < 200; ++step) {
      std::uint64_t key = rng() % 1000;
      auto offset = static_cast<std::int64_t>(rng() % 600) - 300;
      // The map keeps the first offset of a repeated key, so the mirror must not see the second,
      // or it could answer with an offset the map does not hold.
      if (shifts.try_emplace(key, offset).second) targets.insert(key, offset);
      auto position = static_cast<std::int64_t>(rng() % 1400) - 200;
      ASSERT_EQ(targets.offset_reaching(position), scan_offset_reaching(shifts, position))
          << "round " << round << " step " << step << " position " << position;
    }
    // Built from a whole map it agrees too.
    ShiftTargets rebuilt(shifts);
    // Keys 0 to 999 with offsets -300 to 299 give targets from -300 to 1298, so the sweep covers
    // the whole range.
    for (std::int64_t position = -300; position < 1400; position += 7)
      ASSERT_EQ(rebuilt.offset_reaching(position), scan_offset_reaching(shifts, position));
  }
}

TEST(ShiftTargets, WrapsAsSignedSixtyFourBit) {
  const std::uint64_t huge = std::numeric_limits<std::uint64_t>::max() - 5;
  ShiftMap shifts{{huge, 1}, {10, 2}};  // huge + 1 reads as -5
  ShiftTargets targets(shifts);
  EXPECT_EQ(targets.offset_reaching(-5), scan_offset_reaching(shifts, -5));
  EXPECT_EQ(targets.offset_reaching(-5), 1);
  // Both entries qualify, with targets -5 and 12; keys compare as unsigned, so huge beats 10.
  EXPECT_EQ(targets.offset_reaching(100), 1);  // the greater key wins
  EXPECT_EQ(targets.offset_reaching(-6), 0);
}

// Appends without sorting, so callers must list each kind by start, then preorder index: the
// binary search relies on that order.
KindIndex index_of(
    std::initializer_list<std::tuple<std::string_view, std::uint32_t, std::uint32_t>> entries) {
  KindIndex index;
  NodeId id = 100;
  for (auto [kind, start, preorder] : entries)
    index.by_kind[kind].push_back({start, preorder, id++});
  return index;
}

TEST(NearestOfKind, PredecessorUnlessTheSuccessorIsStrictlyCloser) {
  // ids 100.. in the order given
  const KindIndex index =
      index_of({{"x", 10, 1}, {"x", 30, 2}, {"x", 40, 3}, {"x", 40, 4}, {"x", 60, 5}, {"y", 5, 6}});
  struct Case {
    std::string_view kind;
    std::int64_t position;
    std::optional<NodeId> expected;
  };
  const Case cases[] = {
      {"x", 20, 100},                    // 10 and 30 equally far: the one at or below
      {"x", 21, 101},                    // 30 strictly closer
      {"x", -5, 100},                    // searched as 0: only a successor
      {"x", 0, 100},    {"x", 45, 103},  // two at 40: the higher preorder index
      {"x", 51, 104},                    // 60 strictly closer than 40
      {"x", 1000, 104},                  // only a predecessor
      {"y", 5, 105},    {"z", 5, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(nearest_of_kind(index, c.kind, c.position), c.expected)
        << c.kind << " " << c.position;
}

TEST(KindIndex, FilesEveryNodeByKindInPositionOrder) {
  code::Code code = code::Code::from_string("int a; int b;\n", code::Language::C);
  ASSERT_TRUE(code.metadata.ast);
  const code::ASTMetadata& m = *code.metadata.ast;
  KindIndex index = KindIndex::build(m);
  std::size_t total = 0;
  for (const auto& [kind, entries] : index.by_kind) {
    total += entries.size();
    // The strict comparison also fails if a node is filed twice under its kind.
    for (std::size_t i = 1; i < entries.size(); ++i)
      EXPECT_LT(std::pair(entries[i - 1].start_byte, entries[i - 1].preorder_index),
                std::pair(entries[i].start_byte, entries[i].preorder_index));
    for (const KindEntry& e : entries) EXPECT_EQ(m.node_metadata.at(e.id).kind, kind);
  }
  EXPECT_EQ(total, m.node_count());
  ASSERT_EQ(index.by_kind.at("declaration").size(), 2u);
  EXPECT_EQ(index.by_kind.at("identifier")[1].start_byte, 11u);
  // The declarations start at 0 and 7, so 9 has only predecessors and the later one wins.
  EXPECT_EQ(nearest_of_kind(index, "declaration", 9), index.by_kind.at("declaration")[1].id);
}

}  // namespace
}  // namespace diff::hash_tree_matching
