/*
 * Runs reconcile_moves, close_moves and merge_ranges on small hand-written lists, one table of
 * cases for each. The first two functions edit their lists in place, so their tests copy each case
 * and compare operations alone. merge_ranges returns a new list, which is compared entry by entry,
 * ranges included. Ranges are written as start row, start column, end row, end column, with the
 * source ahead of the destination.
 */
#include "diff/text/move_reconciliation.h"

#include <gtest/gtest.h>

#include "diff/text/ranges_test_util.h"

namespace diff::text {
namespace {

using render_options::RangeMatch;
using render_options::TextOperation;
using testing::entry;
constexpr auto Move = TextOperation::Move;
constexpr auto Identical = TextOperation::Identical;
constexpr auto Insert = TextOperation::Insert;
constexpr auto Delete = TextOperation::Delete;

// Keeps the order of the entries, so a result can be matched to its case by index.
std::vector<TextOperation> operations(const std::vector<RangeMatch>& list) {
  std::vector<TextOperation> out;
  for (const RangeMatch& m : list) out.push_back(m.operation);
  return out;
}

TEST(ReconcileMoves, Cases) {
  struct Case {
    std::string name;
    std::vector<RangeMatch> before, after;
    // Passed on as paint_resized_moves. When true, a move with no exact counterpart still counts
    // as explained if its destination contains, or lies inside, the source of a move on the other
    // side.
    bool resized;
    std::vector<TextOperation> before_ops, after_ops;
  };
  // In "the side with more moved rows gives in", the before move covers 1 row and finds an
  // Identical counterpart, while the second after move covers 3 rows and finds none. With 3
  // against 1 the after side yields: its own move becomes Identical, and the counterpart of the
  // before move becomes Move. On a tie the after side yields too.
  const Case cases[] = {
      {"moves that explain each other", {entry(Move, {0, 0, 1, 0}, {3, 0, 4, 0})},
       {entry(Move, {3, 0, 4, 0}, {0, 0, 1, 0})}, true, {Move}, {Move}},
      {"a move against an entry in place", {entry(Move, {0, 0, 1, 0}, {3, 0, 4, 0})},
       {entry(Identical, {3, 0, 4, 0}, {0, 0, 1, 0})}, true, {Identical}, {Identical}},
      {"the side with more moved rows gives in",
       {entry(Move, {0, 0, 1, 0}, {5, 0, 6, 0})},
       {entry(Identical, {5, 0, 6, 0}, {0, 0, 1, 0}), entry(Move, {7, 0, 10, 0}, {20, 0, 23, 0})},
       true, {Move}, {Move, Identical}},
      {"equal rows demote the after side", {entry(Move, {0, 0, 1, 0}, {8, 0, 9, 0})},
       {entry(Move, {3, 0, 3, 4}, {9, 0, 9, 2})}, true, {Move}, {Identical}},
      {"an empty destination is no move record",
       {entry(Move, {0, 0, 0, 3}, {2, 2, 2, 2}), entry(Move, {1, 0, 3, 0}, {7, 0, 9, 0})},
       {entry(Identical, {2, 2, 2, 2}), entry(Move, {5, 0, 5, 1}, {8, 0, 8, 1})}, true,
       {Move, Identical}, {Identical, Move}},
      {"a move inside a reshaped move", {entry(Move, {0, 0, 3, 0}, {2, 0, 5, 0})},
       {entry(Move, {3, 0, 4, 0}, {9, 0, 9, 1})}, true, {Move}, {Identical}},
      {"the same without reshaped moves", {entry(Move, {0, 0, 3, 0}, {2, 0, 5, 0})},
       {entry(Move, {3, 0, 4, 0}, {9, 0, 9, 1})}, false, {Identical}, {Move}},
  };
  for (Case c : cases) {
    reconcile_moves(c.before, c.after, c.resized);
    EXPECT_EQ(operations(c.before), c.before_ops) << c.name;
    EXPECT_EQ(operations(c.after), c.after_ops) << c.name;
  }
}

// The moves left after reconciliation each meet a move on the other side.
TEST(CloseMoves, Cases) {
  constexpr auto Update = TextOperation::Update;
  struct Case {
    std::string name;
    std::vector<RangeMatch> before, after;
    std::vector<TextOperation> before_ops, after_ops;
  };
  // In the last case the first sweep turns the before move Identical, as nothing stands at row 9.
  // The after sweep then pulls that entry back to Move, because it lies inside the after move's
  // destination. The following rounds run without pulling, so the before move drops again and the
  // after move, left without a counterpart, drops in the same round.
  const Case cases[] = {
      // `= None) ->` merged into one move on the after side; on the before
      // side `None` was painted in place between its moved neighbours.
      {"a merged move takes the in-place piece inside its destination",
       {entry(Move, {0, 0, 0, 1}, {0, 10, 0, 11}), entry(Identical, {0, 2, 1, 0}, {0, 12, 0, 16}),
        entry(Move, {1, 0, 1, 4}, {0, 16, 0, 20})},
       {entry(Move, {0, 10, 0, 20}, {0, 0, 1, 4})}, {Move, Move, Move}, {Move}},
      {"a move whose destination lies inside an entry in place",
       {entry(Move, {0, 0, 1, 0}, {3, 0, 4, 0})}, {entry(Identical, {2, 0, 5, 0}, {0, 0, 1, 0})},
       {Identical}, {Identical}},
      {"a destination holding only an update", {entry(Move, {0, 0, 1, 0}, {3, 0, 4, 0})},
       {entry(Update, {3, 0, 4, 0}, {0, 0, 0, 0})}, {Identical}, {Update}},
      {"moves that explain each other", {entry(Move, {0, 0, 1, 0}, {3, 0, 4, 0})},
       {entry(Move, {3, 0, 4, 0}, {0, 0, 1, 0})}, {Move}, {Move}},
      {"a move with an empty destination", {entry(Move, {0, 0, 0, 3}, {2, 2, 2, 2})},
       {entry(Identical, {2, 0, 2, 4}, {0, 0, 0, 3})}, {Move}, {Identical}},
      // The before move points where nothing is; the after move that
      // points back at it loses its counterpart with it.
      {"a move pointing nowhere takes its follower along",
       {entry(Move, {0, 0, 1, 0}, {9, 0, 10, 0})}, {entry(Move, {3, 0, 4, 0}, {0, 0, 1, 0})},
       {Identical}, {Identical}},
  };
  for (Case c : cases) {
    close_moves(c.before, c.after);
    EXPECT_EQ(operations(c.before), c.before_ops) << c.name;
    EXPECT_EQ(operations(c.after), c.after_ops) << c.name;
  }
}

TEST(MergeRanges, Cases) {
  const RangeMatch a = entry(Identical, {0, 0, 1, 0}, {0, 0, 1, 0});
  const RangeMatch b = entry(Identical, {5, 0, 6, 0}, {6, 0, 7, 0});
  const RangeMatch x = entry(Identical, {0, 0, 1, 0}, {0, 0, 1, 0});
  const RangeMatch y = entry(Identical, {6, 0, 7, 0}, {5, 0, 6, 0});
  // Its destination is the empty range at 1:0, so its marker belongs between `a`, which ends
  // there, and `b`, which starts at row 5.
  const RangeMatch i = entry(Insert, {1, 0, 2, 0}, {1, 0, 1, 0});
  const RangeMatch late = entry(Insert, {7, 0, 8, 0}, {6, 0, 6, 0});
  // Points to 0:2, inside `a`. Entries are not split, so the marker follows `a`.
  const RangeMatch early = entry(Insert, {1, 0, 2, 0}, {0, 2, 0, 2});
  auto marker = [](const RangeMatch& m) { return RangeMatch{m.destination, m.source, Delete}; };
  struct Case {
    std::string name;
    std::vector<RangeMatch> list, other, expected;
  };
  // The cursor moves one entry of `other` for each entry of `list`. With {a, b} against {i, late}
  // it meets both inserts before `a` and would put markers at rows 1 and 6 ahead of row 0. That
  // order is not sorted by source start, so the markers are placed by position instead. With {a}
  // against {x, y, late} the walk ends before reaching `late`, which also leads to placing by
  // position.
  const Case cases[] = {
      {"inserts go in at the cursor", {a, b}, {x, i, y}, {a, marker(i), b}},
      {"nothing to add", {a, b}, {x, y}, {a, b}},
      {"inserts the cursor never reaches", {a}, {x, y, late}, {a, marker(late)}},
      {"an empty list", {}, {i}, {marker(i)}},
      {"a marker the cursor puts before its place", {a, b}, {i, late}, {a, marker(i), b, marker(late)}},
      {"a marker inside an entry goes after its start", {a, b}, {x, early},
       {a, marker(early), b}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(merge_ranges(c.list, c.other), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace diff::text
