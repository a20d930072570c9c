/*
 * Checks rename prices, interned keys, the marker test and subtree counts, mostly on small trees
 * built from outlines. Tree puts a document root above the given top nodes and numbers nodes in
 * preorder from a base, so id(1) is the first top node. The price table fixes what ren returns,
 * and the pairwise test then holds ren_by_key to the same answers.
 */
#include "diff/apted/common/cost_model.h"

#include <gtest/gtest.h>

#include <random>

#include "diff/apted/apted_test_util.h"

namespace diff::apted::common {
namespace {

using code::Language;
using testing::keyword;
using testing::leaf;
using testing::node;
using testing::Outline;
using testing::Tree;

// The rename cost of the two top nodes of one tree each, under `language`.
std::uint64_t ren_of(const Outline& a, const Outline& b, Language language) {
  Tree ta({a}, 10, language), tb({b}, 1000, language);
  // The mask is the only way the language reaches the price; ren does not read it from the trees.
  UnitCostModel model{diff::nodes::language_operator_family_mask(language)};
  return model.ren(ta.record(ta.id(1)), tb.record(tb.id(1)));
}

TEST(UnitCostModel, RenameCosts) {
  struct Case {
    const char* name;
    Outline a, b;
    Language language;
    std::uint64_t cost;
  };
  // Some pairs recur under other languages to show the mask at work: + against - costs 1 in C and
  // 3 in CSS. Where an inner call meets a leaf call, Tree gives the leaf own hash 0, which differs
  // from 7, so the price is 1 and the texts are not compared.
  const Case cases[] = {
      {"identifier kinds, C", leaf("identifier", "x"), leaf("type_identifier", "T"), Language::C,
       1},
      {"identifier kinds, no families", leaf("identifier", "x"), leaf("type_identifier", "x"),
       Language::Unknown, 1},
      {"+ and - in C", leaf("+", "+"), leaf("-", "-"), Language::C, 1},
      {"+ and - in CSS", leaf("+", "+"), leaf("-", "-"), Language::CSS, 3},
      {"+ and - without families", leaf("+", "+"), leaf("-", "-"), Language::JSON, 3},
      {"literals in Java", leaf("integer_literal", "1"), leaf("float_literal", "1.0"),
       Language::Java, 1},
      {"literals in C", leaf("integer_literal", "1"), leaf("float_literal", "1.0"), Language::C, 3},
      {"bare marker against words", leaf("comment", "//"), leaf("comment", "// fix me"),
       Language::C, 3},
      {"words against words", leaf("comment", "// one"), leaf("comment", "// two"), Language::C, 1},
      {"markers against markers", leaf("comment", "//"), leaf("comment", "/* */"), Language::C, 1},
      {"leaf texts differ", leaf("identifier", "a"), leaf("identifier", "b"), Language::C, 1},
      {"leaf texts equal", leaf("identifier", "a"), leaf("identifier", "a"), Language::C, 0},
      {"equal comments", leaf("comment", "//"), leaf("comment", "//"), Language::C, 0},
      {"inner, equal own text, other children", node("call", {leaf("identifier", "a")}, 7),
       node("call", {leaf("number_literal", "1"), leaf("identifier", "b")}, 7), Language::C, 0},
      {"inner, other own text, equal children", node("call", {leaf("identifier", "a")}, 7),
       node("call", {leaf("identifier", "a")}, 8), Language::C, 1},
      {"inner against leaf of its kind", node("call", {leaf("identifier", "a")}, 7),
       leaf("call", "f"), Language::C, 1},
      {"unrelated kinds", node("call", {leaf("identifier", "a")}), leaf("identifier", "a"),
       Language::C, 3},
      {"keyword against a literal of its name", keyword("string"),
       node("string", {leaf("string_content", "trim")}), Language::PHP, 3},
      {"keyword against a named leaf of its name", keyword("string"), leaf("string", "string"),
       Language::PHP, 3},
      {"keywords of one name", keyword("string"), keyword("string"), Language::PHP, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ren_of(c.a, c.b, c.language), c.cost) << c.name;
}

// The keyed rule agrees with the record rule on every pair of a pool that
// covers each of its branches.
TEST(UnitCostModel, KeysPriceLikeRecords) {
  std::mt19937 rng(5);
  std::vector<Outline> pool;
  // Trees of 1 to 3 nodes, whose tops can be leaves or inner nodes. Inner ones get own hash 1 or
  // 2, so two of one kind can agree or differ.
  for (int i = 0; i < 40; ++i)
    pool.push_back(testing::random_tree(rng, 1 + static_cast<int>(rng() % 3)));
  pool.push_back(leaf("comment", "//"));
  pool.push_back(leaf("comment", "# note"));
  pool.push_back(leaf("comment", "/**/"));
  // The keywords share their kinds with named leaves of the pool. keyword("string") even has the
  // text of leaf("string", "string"), so is_named alone tells those two apart.
  pool.push_back(keyword("comment"));
  pool.push_back(leaf("string", "string"));
  pool.push_back(keyword("string"));
  for (Language language : {Language::C, Language::CSS, Language::Java, Language::Unknown}) {
    Tree t(pool, 10, language);
    UnitCostModel model{diff::nodes::language_operator_family_mask(language)};
    // One interner serves all keys of a tree, since ids from two interners do not compare. It
    // holds views into the strings of t, so each tree gets a new one.
    RenInterner interner;
    auto tops = t.tops();
    std::vector<RenKey> keys;
    for (NodeId id : tops) keys.push_back(interner.key(t.record(id)));
    for (std::size_t i = 0; i < tops.size(); ++i) {
      for (std::size_t j = 0; j < tops.size(); ++j) {
        ASSERT_EQ(model.ren_by_key(keys[i], keys[j]),
                  model.ren(t.record(tops[i]), t.record(tops[j])))
            << i << "," << j;
      }
    }
  }
}

TEST(RenInterner, DenseIdsInFirstSeenOrder) {
  // Only the top nodes are keyed, so "b" inside the call is never interned and "// x" gets text id
  // 2, after "a" and "//".
  Tree t({leaf("identifier", "a"), leaf("comment", "//"), node("call", {leaf("identifier", "b")}),
          leaf("identifier", "a"), leaf("comment", "// x")},
         10);
  RenInterner interner;
  std::vector<RenKey> keys;
  for (NodeId id : t.tops()) keys.push_back(interner.key(t.record(id)));
  EXPECT_EQ(keys[0].kind_id, 0u);
  EXPECT_EQ(keys[0].text_id, 0u);
  EXPECT_EQ(keys[1].kind_id, 1u);
  EXPECT_EQ(keys[1].text_id, 1u);
  EXPECT_EQ(keys[2].kind_id, 2u);
  EXPECT_EQ(keys[2].text_id, RenKey::kNoText);
  EXPECT_EQ(keys[2].is_leaf, 0);
  EXPECT_EQ(keys[3], keys[0]);
  EXPECT_EQ(keys[4].text_id, 2u);
  EXPECT_EQ(keys[0].marker_class, 2);
  EXPECT_EQ(keys[1].marker_class, 1);
  EXPECT_EQ(keys[2].marker_class, 2);
  EXPECT_EQ(keys[4].marker_class, 0);
  EXPECT_EQ(keys[0].is_identifier, 1);
}

// The empty text passes because it has no character to fail on. The last three cases use
// multi-byte characters, which a check for ASCII letters and digits would take for markers.
TEST(IsMarkerOnly, LettersAndDigitsOfAnyScript) {
  struct Case {
    const char* text;
    bool marker_only;
  };
  const Case cases[] = {
      {"", true},
      {"//", true},
      {"/* */", true},
      {"** // **", true},
      {"#", true},
      {"// 1", false},
      {"//x", false},
      {"// \xD0\xB6", false},
      {"-- \xE4\xB8\xAD", false},
      {"\xE2\x85\xA0", false},  // Cyrillic, CJK, Roman numeral
  };
  for (const Case& c : cases) EXPECT_EQ(is_marker_only(c.text), c.marker_only) << c.text;
}

TEST(SubtreeCost, CountsNodesWithRecords) {
  // Preorder numbers call 1, a 2, block 3 and b 4, so the subtree of 1 counts 4 nodes and that of
  // 3 counts 2.
  Tree t({node("call", {leaf("identifier", "a"), node("block", {leaf("identifier", "b")})})}, 10);
  EXPECT_EQ(subtree_cost(0, t.meta), 0u);
  EXPECT_EQ(subtree_cost(t.id(2), t.meta), 1u);
  EXPECT_EQ(subtree_cost(t.id(1), t.meta), 4u);
  EXPECT_EQ(subtree_del_cost(t.id(3), t.meta), 2u);
  // The tree uses ids 10 to 14, so this one has no record.
  EXPECT_EQ(subtree_cost(99'999, t.meta), 0u);
}

}  // namespace
}  // namespace diff::apted::common
