/*
 * Checks walk_ranges on small snippets by pairing nodes by hand and comparing the painted list
 * with expected ranges. Most tests build a PassHarness from two texts, pair the roots as changed
 * so that the walk goes below them, add mappings for chosen nodes, and in some cases call settle
 * to record what is still undecided as deleted or inserted. In a dumped line the left range and
 * the quoted text belong to the walked side, the right range to the other side. A node that ends
 * its row is painted up to column 0 of the next row, so "int a;" on row 0 ends at 1:0 and its
 * quoted text includes the line break.
 */
#include "diff/text/range_walk.h"

#include <gtest/gtest.h>

#include "diff/text/ranges_test_util.h"

namespace diff::text {
namespace {

using render_options::RangeMatch;
using render_options::RenderOptions;
using render_options::TextOperation;
using testing::dump;
using Tag = MappingOrigin::Tag;

const ASTMapping kModified{Tag::HashMatch, 1, MappingKind::Match};
const ASTMapping kIdentical{Tag::HashMatch, 0, MappingKind::Identical};
const ASTMapping kUpdated{Tag::HashMatch, 1, MappingKind::Update};

// The roots paired as changed containers, so that the walk goes below them.
void pair_roots(PassHarness& h) { h.diff().add_mapping(h.before_at(0), h.after_at(0), kModified); }

// Walks one side and dumps the result. Source positions refer to the walked text, so that text
// goes to dump; with is_before false the two codes swap and the quoted text comes from the after
// side.
std::string walk(PassHarness& h, bool is_before, const RenderOptions& options = {},
                 const LayerRanges& layers = {}) {
  const code::Code& walked = is_before ? h.before() : h.after();
  const code::Code& other = is_before ? h.after() : h.before();
  return dump(walk_ranges(walked, other, h.diff(), h.cache(), is_before, options, layers),
              walked.text);
}

TEST(RangeWalk, NeighboursOverWhitespaceJoin) {
  PassHarness h(code::Language::C, "int a;\nint b;\n", "int a;\n\nint b;\n");
  pair_roots(h);
  h.pair_identical(h.before_node("declaration", {}, 0), h.after_node("declaration", {}, 0));
  h.pair_identical(h.before_node("declaration", {}, 1), h.after_node("declaration", {}, 1));
  // The two declarations are separate nodes with only whitespace between them on both sides, so
  // they merge. The blank row exists on the after side alone, which is why the source ends at 2:0
  // and the destination at 3:0.
  EXPECT_EQ(walk(h, true), "Identical 0:0-2:0 \"int a;\\nint b;\\n\" -> 0:0-3:0\n");
  // A row that also changed its indentation is a move of its own.
  PassHarness indented(code::Language::C, "int a;\nint b;\n", "int a;\n\n  int b;\n");
  pair_roots(indented);
  indented.pair_identical(indented.before_node("declaration", {}, 0),
                          indented.after_node("declaration", {}, 0));
  indented.pair_identical(indented.before_node("declaration", {}, 1),
                          indented.after_node("declaration", {}, 1));
  // The second declaration starts at column 0 before and column 2 after. That turns it into a
  // move, and ranges of different operations do not join.
  EXPECT_EQ(walk(indented, true),
            "Identical 0:0-1:0 \"int a;\\n\" -> 0:0-1:0\n"
            "Move 1:0-2:0 \"int b;\\n\" -> 2:2-3:0\n");
}

TEST(RangeWalk, TextBetweenNeighboursKeepsThemApart) {
  PassHarness h(code::Language::C, "int a;\n// c\nint b;\n", "int a;\nint b;\n");
  pair_roots(h);
  h.pair_identical(h.before_node("declaration", {}, 0), h.after_node("declaration", {}, 0));
  h.pair_identical(h.before_node("declaration", {}, 1), h.after_node("declaration", {}, 1));
  // The comment has no mapping yet, so it gets no range, but its text still lies between the
  // declarations on the walked side and stops them from joining.
  EXPECT_EQ(walk(h, true),
            "Identical 0:0-1:0 \"int a;\\n\" -> 0:0-1:0\n"
            "Identical 2:0-3:0 \"int b;\\n\" -> 1:0-2:0\n");
  // Still apart once the comment is painted deleted between them.
  testing::settle(h);
  EXPECT_EQ(walk(h, true),
            "Identical 0:0-1:0 \"int a;\\n\" -> 0:0-1:0\n"
            "Delete 1:0-2:0 \"// c\\n\" -> 1:0-1:0\n"
            "Identical 2:0-3:0 \"int b;\\n\" -> 1:0-2:0\n");
}

TEST(RangeWalk, DeletedCodeSitsAtTheEndOfThePreviousPartner) {
  PassHarness h(code::Language::C, "int a;\nint b;\n", "int a;\n");
  pair_roots(h);
  h.pair_identical(h.before_node("declaration", {}, 0), h.after_node("declaration", {}, 0));
  testing::settle(h);
  // A deletion has no partner to point at. It takes the end of the last in-place partner as a
  // zero-width destination: "int a;" was painted onto 0:0-1:0, hence 1:0-1:0.
  EXPECT_EQ(walk(h, true),
            "Identical 0:0-1:0 \"int a;\\n\" -> 0:0-1:0\n"
            "Delete 1:0-2:0 \"int b;\\n\" -> 1:0-1:0\n");
}

TEST(RangeWalk, PiecesOfAnUpdateStandAlone) {
  // Updated as a whole or as two leaves of compatible kinds: the same cut.
  for (MappingKind kind : {MappingKind::Update, MappingKind::Match}) {
    PassHarness h(code::Language::C, "int count;\n", "int total_count;\n");
    pair_roots(h);
    h.diff().add_mapping(h.before_node("declaration"), h.after_node("declaration"), kModified);
    h.pair_identical(h.before_node("primitive_type"), h.after_node("primitive_type"));
    h.pair_identical(h.before_node(";"), h.after_node(";"));
    h.diff().add_mapping(h.before_node("identifier"), h.after_node("identifier"),
                         {Tag::HashMatch, 1, kind});
    // The names share no first character but have the last five in common, so the cut falls before
    // "count". Nothing is left to paint on this side, and the update is an empty range at 0:4. On
    // the other side "total_" takes six columns from 4, which puts "count" at 0:10-0:15.
    EXPECT_EQ(walk(h, true, RenderOptions::minimal()),
              "Identical 0:0-0:3 \"int\" -> 0:0-0:3\n"
              "Update 0:4-0:4 \"\" -> 0:3-0:3\n"
              "Identical 0:4-0:9 \"count\" -> 0:10-0:15\n"
              "Identical 0:9-1:0 \";\\n\" -> 0:15-1:0\n")
        << to_string(kind);
    // Seen from the after side the same cut has text to show. The destination 0:3-0:3 is the end
    // of "int", the last partner painted in place, not the start of the old name.
    EXPECT_EQ(walk(h, false, RenderOptions::minimal()),
              "Identical 0:0-0:3 \"int\" -> 0:0-0:3\n"
              "Update 0:4-0:10 \"total_\" -> 0:3-0:3\n"
              "Identical 0:10-0:15 \"count\" -> 0:4-0:9\n"
              "Identical 0:15-1:0 \";\\n\" -> 0:9-1:0\n")
        << to_string(kind);
    // Renamed names are painted whole by default.
    EXPECT_EQ(walk(h, false),
              "Identical 0:0-0:3 \"int\" -> 0:0-0:3\n"
              "Update 0:4-0:15 \"total_count\" -> 0:3-0:3\n"
              "Identical 0:15-1:0 \";\\n\" -> 0:9-1:0\n")
        << to_string(kind);
  }
}

TEST(RangeWalk, DeletedCommentIsCutAroundItsDelimiters) {
  PassHarness h(code::Language::Rust, "/* ab cd */\nfn f() {}\n", "fn f() {}\n");
  pair_roots(h);
  h.pair_identical(h.before_node("function_item"), h.after_node("function_item"));
  testing::settle(h);
  // The deleted comment becomes three ranges: the opening delimiter, the seven bytes of its body,
  // and the closing delimiter with the line break. No partner was painted before it, so the
  // destinations stay at 0:0.
  EXPECT_EQ(walk(h, true),
            "Delete 0:0-0:2 \"/*\" -> 0:0-0:0\n"
            "Delete 0:2-0:9 \" ab cd \" -> 0:0-0:0\n"
            "Delete 0:9-1:0 \"*/\\n\" -> 0:0-0:0\n"
            "Identical 1:0-2:0 \"fn f() {}\\n\" -> 0:0-1:0\n");
}

TEST(RangeWalk, ChangedStretchesBetweenMappedChildren) {
  // Contrived on purpose: a declaration whose blanks stand against a
  // comment's words, its keyword and name mapped to the delimiters.
  PassHarness h(code::Language::Rust, "let  s = 1;\n", "/* a */\n");
  pair_roots(h);
  h.diff().add_mapping(h.before_node("let_declaration"), h.after_node("block_comment"), kModified);
  h.diff().add_mapping(h.before_node("let"), h.after_node("/*"), kIdentical);
  h.diff().add_mapping(h.before_node("identifier"), h.after_node("*/"), kIdentical);
  // Two blanks at columns 3 to 5 face " a " at columns 2 to 5. The first and last blanks match and
  // are painted identical; the "a" between them exists on the other side alone and becomes an
  // empty insert at 0:4. The rest of the declaration has no mapping and paints nothing.
  EXPECT_EQ(walk(h, true, RenderOptions::minimal()),
            "Identical 0:0-0:3 \"let\" -> 0:0-0:2\n"
            "Identical 0:3-0:4 \" \" -> 0:2-0:3\n"
            "Insert 0:4-0:4 \"\" -> 0:2-0:2\n"
            "Identical 0:4-0:5 \" \" -> 0:4-0:5\n"
            "Identical 0:5-0:6 \"s\" -> 0:5-1:0\n");
}

TEST(RangeWalk, UnknownPartnerPaintsNothingButItsChildren) {
  PassHarness h(code::Language::C, "int a;\n", "int a;\n");
  // The root is mapped as identical to an id that stands for no node of the other tree. Without a
  // partner range the root itself is not painted, and the walk still reaches the identifier
  // through the unmapped declaration.
  h.diff().add_mapping(h.before_at(0), 0xdead, kIdentical);
  h.diff().add_mapping(h.before_node("identifier"), h.after_node("identifier"), kIdentical);
  EXPECT_EQ(walk(h, true), "Identical 0:4-0:5 \"a\" -> 0:4-0:5\n");
}

TEST(RangeWalk, LayerRangesReplaceTheStringNode) {
  PassHarness h(code::Language::JavaScript, "f('ab', x);\n", "f('ab', x);\n");
  pair_roots(h);
  const NodeId bstring = h.before_node("string"), astring = h.after_node("string");
  h.pair_identical(bstring, astring);
  // The deletion is recorded by hand with 0 in place of a partner id, so that a node after the
  // string shows which destination the walk has reached.
  h.diff().add_mapping(h.before_node("identifier", "x"), 0, {Tag::HashMatch, 1, MappingKind::Delete});
  LayerRanges layers;
  layers[bstring] = {{{0, 3, 0, 4}, {0, 3, 0, 4}, TextOperation::Update}};
  // The layer's own list, nothing of the string's children; the partner's
  // end becomes the place of later deletions.
  EXPECT_EQ(walk(h, true, {}, layers),
            "Update 0:3-0:4 \"a\" -> 0:3-0:4\n"
            "Delete 0:8-0:9 \"x\" -> 0:6-0:6\n");
  // An empty list still counts as a layer: the string paints nothing instead of falling back to
  // its own identical range. Its partner's end at 0:6 is carried forward all the same.
  layers[bstring].clear();
  EXPECT_EQ(walk(h, true, {}, layers), "Delete 0:8-0:9 \"x\" -> 0:6-0:6\n");
}

TEST(RangeWalk, GroupedNodesAreMoves) {
  PassHarness h(code::Language::C, "int a;\n", "int a;\n");
  pair_roots(h);
  const NodeId b = h.before_node("declaration"), a = h.after_node("declaration");
  const NodeId ids[] = {b};
  const NodeId aids[] = {a};
  h.diff().add_group(ids, aids, kIdentical);
  // Text and position are equal on both sides, so the group mapping alone turns the range into a
  // move.
  EXPECT_EQ(walk(h, true), "Move 0:0-1:0 \"int a;\\n\" -> 0:0-1:0\n");
}

TEST(RangeWalk, SidesWithoutATree) {
  code::Code none;
  none.text = "plain\n";
  PassHarness only_after(std::move(none), code::Code::from_string("int a;\n", code::Language::C));
  for (bool is_before : {true, false}) {
    // The walked side has text but no tree, and the answer is one insert covering the whole other
    // text, with an empty source. Swapping the arguments gives the mirrored delete. The loop shows
    // that the outcome follows from which argument lacks the tree, not from is_before.
    EXPECT_EQ(walk_ranges(only_after.before(), only_after.after(), only_after.diff(),
                          only_after.cache(), is_before, {}, {}),
              (std::vector<RangeMatch>{{{}, {0, 0, 1, 0}, TextOperation::Insert}}));
    EXPECT_EQ(walk_ranges(only_after.after(), only_after.before(), only_after.diff(),
                          only_after.cache(), is_before, {}, {}),
              (std::vector<RangeMatch>{{{0, 0, 1, 0}, {}, TextOperation::Delete}}));
  }
  code::Code a, b;
  // With no tree on either side there is nothing to paint.
  PassHarness neither(std::move(a), std::move(b));
  EXPECT_TRUE(walk_ranges(neither.before(), neither.after(), neither.diff(), neither.cache(), true,
                          {}, {})
                  .empty());
}

}  // namespace
}  // namespace diff::text
