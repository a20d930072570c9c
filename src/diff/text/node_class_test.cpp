/*
 * Checks the per-node decisions with tables of small inputs and exact expected results, each row
 * passed to the function under test in a loop that reports the row by its name or input. The
 * update, narrowing and renaming tests work on bare strings, so their positions can be counted by
 * hand. The own-text and classification tests parse short C and Rust sources through a harness,
 * look nodes up by kind and text, and hand them over with the source text they came from. No state
 * passes from one test to another.
 */
#include "diff/text/node_class.h"

#include <gtest/gtest.h>

#include "diff/text/ranges_test_util.h"

namespace diff::text {
namespace {

using render_options::RangeMatch;
using render_options::RenderOptions;
using render_options::TextOperation;
using testing::entry;
using text_range::TextRange;
constexpr auto Identical = TextOperation::Identical;
constexpr auto Update = TextOperation::Update;
constexpr auto Insert = TextOperation::Insert;
constexpr auto Delete = TextOperation::Delete;

// One call seen from one side: `a` is the walked text and `b` the other one, whichever of them is
// older.
struct UpdateCase {
  std::string name;
  std::string a, b;
  // Says that `a` is the older text, which decides the operation: "a" against "a b" is an Insert
  // when this is true, and so is "a b" against "a" when it is false. The side lacking the text
  // gets a zero-width source, such as {0, 1, 0, 1}.
  bool is_before;
  bool swap;
  // Moves the cut between kept and changed text. For "total_count" and "total_sum", Characters
  // keeps the six characters of "total_", while Words repaints the whole token because an
  // underscore does not end a word. Under Words a grown word is an Update rather than an Insert:
  // "cat" to "cats" is painted from column 0.
  UpdateNarrowing narrowing;
  // Compared as a whole, so the order of the pieces counts too; they follow the walked text from
  // start to end.
  std::vector<RangeMatch> expected;
};

// Both texts start at {0, 0}, so on the first row a column is an offset into the string. In "x  y"
// against "x y" the shared prefix could take one blank and leave the second as the removed one;
// the expected Delete is at columns 1 to 2, so the cut moves back to the first blank, and the
// rest, 2 to 4, maps to 1 to 3.
TEST(IntraNodeUpdateRanges, Cases) {
  // Destinations without a counterpart sit at the partner range's end.
  const TextRange z{7, 4, 7, 4};
  // Texts with several changed rows are matched row by row first. For "x, gone, keep, old" against
  // "x, keep, new", row 1 is a Delete from {1, 0} to {2, 0}, row 2 maps to row 1 on the other
  // side, and only "old" is an Update. If no row is shared, as with "a1, b1" and "a2, b2", the
  // text is cut once: "a" stays and a single Update runs from {0, 1} to {1, 2}.
  const UpdateCase cases[] = {
      {"characters", "total_count", "total_sum", true, true, UpdateNarrowing::Characters,
       {entry(Identical, {0, 0, 0, 6}, {0, 0, 0, 6}), entry(Update, {0, 6, 0, 11}, z)}},
      {"words take the whole token", "total_count", "total_sum", true, true, UpdateNarrowing::Words,
       {entry(Update, {0, 0, 0, 11}, z)}},
      {"a time is cut before its colon", "12:30", "12:45", true, false, UpdateNarrowing::Words,
       {entry(Identical, {0, 0, 0, 2}, {0, 0, 0, 2}), entry(Update, {0, 2, 0, 5}, z)}},
      {"before side of an addition", "a", "a b", true, false, UpdateNarrowing::Characters,
       {entry(Identical, {0, 0, 0, 1}, {0, 0, 0, 1}), entry(Insert, {0, 1, 0, 1}, z)}},
      {"after side of an addition", "a b", "a", false, false, UpdateNarrowing::Characters,
       {entry(Identical, {0, 0, 0, 1}, {0, 0, 0, 1}), entry(Insert, {0, 1, 0, 3}, z)}},
      {"a removed blank slides to the start of its run", "x  y", "x y", true, false,
       UpdateNarrowing::Characters,
       {entry(Identical, {0, 0, 0, 1}, {0, 0, 0, 1}), entry(Delete, {0, 1, 0, 2}, z),
        entry(Identical, {0, 2, 0, 4}, {0, 1, 0, 3})}},
      {"after side of a removal", "x y", "x  y", false, false, UpdateNarrowing::Characters,
       {entry(Identical, {0, 0, 0, 1}, {0, 0, 0, 1}), entry(Delete, {0, 1, 0, 1}, z),
        entry(Identical, {0, 1, 0, 3}, {0, 2, 0, 4})}},
      {"before side of a word that grew", "cat sat", "cats sat", true, false, UpdateNarrowing::Words,
       {entry(Update, {0, 0, 0, 3}, z), entry(Identical, {0, 3, 0, 7}, {0, 4, 0, 8})}},
      {"after side of a word that grew", "cats sat", "cat sat", false, false, UpdateNarrowing::Words,
       {entry(Update, {0, 0, 0, 4}, z), entry(Identical, {0, 4, 0, 8}, {0, 3, 0, 7})}},
      {"before side of a word that grew in front", "x at", "x cat", true, false, UpdateNarrowing::Words,
       {entry(Identical, {0, 0, 0, 2}, {0, 0, 0, 2}), entry(Update, {0, 2, 0, 4}, z)}},
      {"after side of a word that grew in front", "x cat", "x at", false, false, UpdateNarrowing::Words,
       {entry(Identical, {0, 0, 0, 2}, {0, 0, 0, 2}), entry(Update, {0, 2, 0, 5}, z)}},
      {"lines added inside a text are whole lines", "/**\n * x\n *\n * y\n */", "/**\n * x\n */", false,
       false, UpdateNarrowing::Words,
       {entry(Identical, {0, 0, 2, 0}, {0, 0, 2, 0}), entry(Insert, {2, 0, 4, 0}, z),
        entry(Identical, {4, 0, 4, 3}, {2, 0, 2, 3})}},
      {"their place on the side without them", "/**\n * x\n */", "/**\n * x\n *\n * y\n */", true,
       false, UpdateNarrowing::Words,
       {entry(Identical, {0, 0, 2, 0}, {0, 0, 2, 0}), entry(Insert, {2, 0, 2, 0}, z),
        entry(Identical, {2, 0, 2, 3}, {4, 0, 4, 3})}},
      {"whole", "==", "!=", true, true, UpdateNarrowing::Whole, {entry(Update, {0, 0, 0, 2}, z)}},
      {"nothing in common", "abc", "xyz", true, false, UpdateNarrowing::Characters,
       {entry(Update, {0, 0, 0, 3}, z)}},
      {"rows of a multi-line text", "a\nbc\nd", "a\nbX\nd", true, false,
       UpdateNarrowing::Characters,
       {entry(Identical, {0, 0, 1, 1}, {0, 0, 1, 1}), entry(Update, {1, 1, 1, 2}, z),
        entry(Identical, {1, 2, 2, 1}, {1, 2, 2, 1})}},
      // Changes rows apart: the rows between them are not painted.
      {"changes on two rows of a text", "a one\nsame\nb two", "a uno\nsame\nb dos", true, false,
       UpdateNarrowing::Characters,
       {entry(Identical, {0, 0, 0, 2}, {0, 0, 0, 2}), entry(Update, {0, 2, 0, 5}, z),
        entry(Identical, {0, 5, 1, 0}, {0, 5, 1, 0}), entry(Identical, {1, 0, 2, 0}, {1, 0, 2, 0}),
        entry(Identical, {2, 0, 2, 2}, {2, 0, 2, 2}), entry(Update, {2, 2, 2, 5}, z)}},
      {"a removed row and a changed row of a text", "x\ngone\nkeep\nold", "x\nkeep\nnew", true,
       false, UpdateNarrowing::Words,
       {entry(Identical, {0, 0, 1, 0}, {0, 0, 1, 0}), entry(Delete, {1, 0, 2, 0}, z),
        entry(Identical, {2, 0, 3, 0}, {1, 0, 2, 0}), entry(Update, {3, 0, 3, 3}, z)}},
      {"the place of the removed row on the other side", "x\nkeep\nnew",
       "x\ngone\nkeep\nold", false, false, UpdateNarrowing::Words,
       {entry(Identical, {0, 0, 1, 0}, {0, 0, 1, 0}), entry(Delete, {1, 0, 1, 0}, z),
        entry(Identical, {1, 0, 2, 0}, {2, 0, 3, 0}), entry(Update, {2, 0, 2, 3}, z)}},
      {"no row in common stays one change", "a1\nb1", "a2\nb2", true, false,
       UpdateNarrowing::Characters,
       {entry(Identical, {0, 0, 0, 1}, {0, 0, 0, 1}), entry(Update, {0, 1, 1, 2}, z)}},
  };
  for (const UpdateCase& c : cases) {
    // Wide rows, so that no end reaches a row's end.
    const std::vector<std::size_t> rows = {40, 40, 40};
    // Made anew for each row because the call changes it in place. It starts three columns wide,
    // so the check against `z` below shows that it was collapsed onto its end.
    TextRange partner{7, 1, 7, 4};
    // The source covers exactly the walked text; an Update of the whole text is expected to reuse
    // this range.
    const TextRange source = range_of({0, 0}, advance({0, 0}, c.a));
    auto out = intra_node_update_ranges(partner, source, {c.a, {0, 0}, rows}, {c.b, {0, 0}, rows},
                                        c.is_before, c.swap, c.narrowing);
    EXPECT_EQ(out, c.expected) << c.name;
    EXPECT_EQ(partner, z) << c.name;
  }
}

TEST(IntraNodeUpdateRanges, EndsAtARowEndIncludeItsLineFeed) {
  // Exactly as long as the text, so the final piece ends at column 5 of a five-column row and is
  // written as {1, 0} on both sides. The Update ends at column 4, inside the row, and stays as it
  // is.
  const std::vector<std::size_t> rows = {5};
  TextRange partner{0, 0, 0, 9};
  auto out = intra_node_update_ranges(partner, {0, 0, 1, 0}, {"ab_cd", {0, 0}, rows},
                                      {"ab_xd", {0, 0}, rows}, true, false,
                                      UpdateNarrowing::Characters);
  EXPECT_EQ(out, (std::vector<RangeMatch>{entry(Identical, {0, 0, 0, 3}, {0, 0, 0, 3}),
                                          entry(Update, {0, 3, 0, 4}, {0, 9, 0, 9}),
                                          entry(Identical, {0, 4, 1, 0}, {0, 4, 1, 0})}));
}

// The order of the rules matters: the whole-pair option wins even for a comment, and replaced
// operators or a "true" on one side give Whole with no option set.
TEST(Narrowing, FirstRuleThatMatches) {
  // Each option set starts from the minimal one and turns on a single flag, so a result can be
  // traced to that flag.
  RenderOptions whole_pairs = RenderOptions::minimal();
  whole_pairs.whole_pair_updates = true;
  RenderOptions names = RenderOptions::minimal();
  names.whole_identifier_updates = true;
  RenderOptions words = RenderOptions::minimal();
  words.whole_word_updates = true;
  struct Case {
    RenderOptions options;
    std::string kind, a, b;
    UpdateNarrowing expected;
  };
  // With whole words on, one number-like text is enough: "x" against "1.2-4" gives Words, but the
  // letter in "1.2a" rules it out. Kinds match whatever their case, as "Comment" shows, and plain
  // identifiers still narrow by characters.
  const Case cases[] = {
      {whole_pairs, "comment", "// ab", "// ac", UpdateNarrowing::Whole},
      {RenderOptions::minimal(), "binary_expression", "==", "!=", UpdateNarrowing::Whole},
      {RenderOptions::minimal(), "x", "true", "maybe", UpdateNarrowing::Whole},
      {names, "identifier", "count", "total", UpdateNarrowing::Whole},
      {names, "string_content", "count", "total", UpdateNarrowing::Characters},
      {RenderOptions::minimal(), "comment", "// ab", "// ac", UpdateNarrowing::Characters},
      {words, "Comment", "// ab", "// ac", UpdateNarrowing::Words},
      {words, "number_literal", "1.2.3", "1.2.4", UpdateNarrowing::Words},
      {words, "version", "x", "1.2-4", UpdateNarrowing::Words},
      {words, "version", "1.2a", "x", UpdateNarrowing::Characters},
      {words, "identifier", "count", "total", UpdateNarrowing::Characters},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(narrowing(c.options, c.kind, c.a, c.b), c.expected) << c.kind << " " << c.a;
  }
}

TEST(RenamedNames, IdentifiersAndOperators) {
  struct Case {
    std::string kind, a, b;
    // Expected results of the two predicates; a renamed identifier also counts as a renamed name,
    // but a replaced operator is only the latter.
    bool identifier, name;
  };
  // The non-ASCII name is split into two literals because a hex escape takes every hex digit that
  // follows, and the "a" of "ame" would be read as part of it.
  const Case cases[] = {
      {"identifier", "count", "total", true, true},
      {"identifier", "$x", "_y2", true, true},
      {"identifier", "\xc3\xb1" "ame", "name", true, true},
      {"identifier", "2x", "y", false, false},
      {"identifier", "a.b", "c", false, false},
      {"identifier", "", "c", false, false},
      {"string", "count", "total", false, false},
      {"text", "count", "total", false, false},
      {"line_comment", "count", "total", false, false},
      {"binary_expression", "+", "-", false, true},
      {"binary_expression", "==", "!==", false, true},
      {"template_literal", "+", "-", false, false},
      {"binary_expression", "+", "a", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_renamed_identifier(c.kind, c.a, c.b), c.identifier) << c.kind << " " << c.a;
    EXPECT_EQ(is_renamed_name(c.kind, c.a, c.b), c.name) << c.kind << " " << c.a;
  }
}

// Columns equal byte offsets here, since the code is one ASCII row. The blank in "g( a)" is byte
// 32, which gives the gap {0, 32, 32, 33}.
TEST(OwnText, StretchesBetweenChildren) {
  PassHarness h(code::Language::C, "int f(int a , int b) { return g( a); }\n", "int x;\n");
  const TSNode args = testing::node_of(h, h.before_node("argument_list"));
  EXPECT_EQ(own_content(args, h.before().text), " ");
  auto span = own_content_span(args);
  // Stops the test when there is no span, because the next line dereferences it.
  ASSERT_TRUE(span);
  EXPECT_EQ(*span, (Gap{0, 32, 32, 33}));

  // A blank on each side of the comma: two stretches, no single one.
  const TSNode params = testing::node_of(h, h.before_node("parameter_list"));
  EXPECT_EQ(own_content(params, h.before().text), "  ");
  EXPECT_FALSE(own_content_span(params));
  const auto gaps = gaps_between_children(params);
  // Five children give six entries. This must hold before the entries are indexed below.
  ASSERT_EQ(gaps.size(), 6u);  // ( a , b ) : five children
  EXPECT_FALSE(gaps.front().left);
  EXPECT_FALSE(gaps.back().right);
  // An empty gap still has a position: byte 6, where the parenthesis ends and the first parameter
  // begins.
  EXPECT_EQ(gaps[1].gap, (Gap{0, 6, 6, 6}));
  EXPECT_EQ(gaps[2].gap, (Gap{0, 11, 11, 12}));
  EXPECT_EQ(gaps[3].gap, (Gap{0, 13, 13, 14}));
  // Neighbouring entries share the child between them, here the comma.
  EXPECT_EQ(gaps[3].left, gaps[2].right);

  // A leaf's own text is all of it.
  const TSNode leaf = testing::node_of(h, h.before_node("identifier", "g"));
  EXPECT_EQ(own_content(leaf, h.before().text), "g");
  EXPECT_EQ(own_content_span(leaf), (Gap{0, 30, 30, 31}));
}

// The two sources differ in a number and in one blank inside the call, so the same pair of trees
// yields both a real change and a whitespace-only one.
TEST(ClassifyNode, ByMappingKind) {
  PassHarness h(code::Language::C, "int x = 1;\nint y = f( a);\n", "int x = 2;\nint y = f(a);\n");
  const NodeId bx = h.before_node("identifier", "x"), ax = h.after_node("identifier", "x");
  const NodeId b1 = h.before_node("number_literal"), a2 = h.after_node("number_literal");
  const NodeId bargs = h.before_node("argument_list"), aargs = h.after_node("argument_list");
  const NodeId bdecl = h.before_node("declaration"), adecl = h.after_node("declaration");
  const NodeId bunit = h.before_at(0), aunit = h.after_at(0);
  using K = NodeClass::Kind;
  struct Case {
    std::string name;
    NodeId node, partner;
    MappingKind kind;
    K expected;
    // Rows that are not edge classes keep this default, so the loop also checks that no operation
    // is set for them.
    TextOperation operation = TextOperation::NotYetSet;
  };
  // The id 12345 stands for a partner the cache does not hold: an identical node stays Matched
  // without a partner, while a modified one falls back to Descend. The inserted leaf reuses a node
  // of the before tree, so its operation comes from the mapping kind and not from the side.
  const Case cases[] = {
      {"identical", bx, ax, MappingKind::Identical, K::Matched},
      {"identical, partner unknown", bx, 12345, MappingKind::Identical, K::Matched},
      {"updated", b1, a2, MappingKind::Update, K::Rewritten},
      {"deleted leaf", bx, 0, MappingKind::Delete, K::EdgeLeaf, TextOperation::Delete},
      {"inserted leaf", bx, 0, MappingKind::Insert, K::EdgeLeaf, TextOperation::Insert},
      {"deleted inner node with blank own text", bdecl, 0, MappingKind::Delete, K::Descend},
      {"modified, partner unknown", bdecl, 12345, MappingKind::Match, K::Descend},
      {"modified leaf against an inner node", b1, adecl, MappingKind::Match, K::Rewritten},
      {"modified, only whitespace differs", bargs, aargs, MappingKind::Match, K::Descend},
      {"modified, one stretch each", bx, a2, MappingKind::Match, K::OwnTextChanged},
      {"modified otherwise", bunit, a2, MappingKind::Match, K::GapsChanged},
      {"modified, only blank own texts", bunit, aunit, MappingKind::Match, K::Descend},
      {"no kind", bx, ax, MappingKind::None, K::Descend},
  };
  for (const Case& c : cases) {
    const NodeClass cls = classify_node(testing::node_of(h, c.node), c.partner, c.kind, h.cache(),
                                        h.before().text, h.after().text);
    EXPECT_EQ(cls.kind, c.expected) << c.name;
    EXPECT_EQ(cls.operation, c.operation) << c.name;
    const bool has_partner = c.partner != 0 && c.partner != 12345;
    // Only these two classes have their partner checked; the other rows leave it open.
    if (c.expected == K::Matched || c.expected == K::Rewritten) {
      EXPECT_EQ(cls.partner.has_value(), has_partner) << c.name;
    }
  }

  // A comment whose delimiters are its children and its words its own text.
  PassHarness rust(code::Language::Rust, "/* c */\n", "x\n");
  const TSNode comment = testing::node_of(rust, rust.before_node("block_comment"));
  const NodeClass inner =
      classify_node(comment, 0, MappingKind::Delete, rust.cache(), rust.before().text, "");
  // The own text here contains "c", so the node is painted itself, unlike the deleted declaration
  // above, whose own text is blank.
  EXPECT_EQ(inner.kind, K::EdgeInner);
  EXPECT_EQ(inner.operation, TextOperation::Delete);
}

}  // namespace
}  // namespace diff::text
