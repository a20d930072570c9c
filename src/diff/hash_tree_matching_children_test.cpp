#include "diff/hash_tree_matching_children.h"

#include <gtest/gtest.h>

#include <string>

#include "diff/hash_tree_matching_test_util.h"
#include "diff/nodes_test_util.h"

namespace diff::hash_tree_matching {
namespace {

// Child pairs as "before index -> after index", in result order.
std::string describe(TSNode before, TSNode after, const ChildPairs& result) {
  auto index_in = [](TSNode parent, TSNode child) {
    for (std::uint32_t i = 0; i < ts_node_child_count(parent); ++i)
      if (ts_node_eq(ts_node_child(parent, i), child)) return static_cast<int>(i);
    return -1;
  };
  std::string out;
  for (const auto& [b, a] : result.pairs)
    out += fmt::format("{}->{} ", index_in(before, b), index_in(after, a));
  return out + (result.reordered ? "reordered" : "in place");
}

struct Case {
  const char* name;
  code::Language language;
  std::string before_text, after_text;
  std::string_view kind;  // the parent pair: the first node of this kind on each side
  std::string expected;
};

TEST(PairChildrenForDescent, Cases) {
  using enum code::Language;
  const Case cases[] = {
      {"a position whose kinds differ gives no pair; later ones still pair", C,
       "int y = f(1, x, 3);\n", "int y = f(1, \"s\", 3);\n", "argument_list",
       "0->0 1->1 2->2 4->4 5->5 6->6 in place"},
      {"only the shorter child list pairs", C, "void f(void) { a(); b(); c(); }\n",
       "void f(void) { a(); }\n", "compound_statement", "0->0 1->1 in place"},
      {"swapped members pair with their equals", JSON, "{\"a\": 1, \"b\": 2}\n",
       "{\"b\": 2, \"a\": 1}\n", "object", "0->0 1->3 2->2 3->1 4->4 reordered"},
      {"nearest of three equals, the earlier on a tie", JSON, "{/*1*/ /*2*/ /*3*/ \"a\": 1}\n",
       "{\"a\": 1, \"a\": 1, \"a\": 1}\n", "object", "0->0 4->3 5->6 reordered"},
      {"changed text pairs by shape afterwards", JSON, "{\"a\": 1, \"b\": 2}\n",
       "{\"b\": 2, \"a\": 3}\n", "object", "0->0 2->2 3->1 4->4 1->3 reordered"},
      {"no equal left: unpaired", JSON, "{\"a\": 1, \"a\": 1}\n", "{\"a\": 1}\n", "object",
       "0->0 1->1 4->2 reordered"},  // the second member and its comma stay unpaired
      // Commas go with the member before them, not with their old index.
      {"a member moved to the end leaves the commas between in place", JSON,
       "{\"a\": 1, \"m\": 2, \"b\": 3, \"c\": 4}\n", "{\"a\": 1, \"b\": 3, \"c\": 4, \"m\": 2}\n",
       "object", "0->0 1->1 2->2 3->7 4->6 5->3 6->4 7->5 8->8 reordered"},
      {"so does one that also changed", JSON, "{\"a\": 1, \"m\": 2, \"b\": 3, \"c\": 4}\n",
       "{\"a\": 1, \"b\": 3, \"c\": 4, \"m\": 5}\n", "object",
       "0->0 1->1 2->2 4->6 5->3 6->4 7->5 8->8 3->7 reordered"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PassHarness s(c.language, c.before_text, c.after_text);
    ASSERT_TRUE(s.before().tree && s.after().tree);
    NodeId b = s.before_node(c.kind), a = s.after_node(c.kind);
    ASSERT_NE(b, 0u) << nodes::testing::dump_tree(s.before().tree.root_node(), s.before().text);
    ASSERT_NE(a, 0u) << nodes::testing::dump_tree(s.after().tree.root_node(), s.after().text);
    TSNode bn = s.cache().before.at(b), an = s.cache().after.at(a);
    EXPECT_EQ(describe(bn, an, pair_children_for_descent(bn, an, s.before_meta(), s.after_meta())),
              c.expected)
        << nodes::testing::dump_tree(bn, s.before().text)
        << nodes::testing::dump_tree(an, s.after().text);
  }
}

TEST(PairChildrenForDescent, OnlyTheBeforeKindDecidesTheWay) {
  // The after node is an object, the before node an array: pairing stays
  // positional, so the swapped order is not looked through.
  PassHarness s(code::Language::JSON, "[1, 2]\n", "{\"b\": 2}\n");
  TSNode b = s.cache().before.at(s.before_node("array")),
         a = s.cache().after.at(s.after_node("object"));
  ChildPairs got = pair_children_for_descent(b, a, s.before_meta(), s.after_meta());
  EXPECT_FALSE(got.reordered);
  // "[" vs "{" and "1" vs pair differ; "," vs "}" differ: nothing pairs.
  EXPECT_TRUE(got.pairs.empty());
  // Leaves have no children to pair.
  TSNode leaf = s.cache().before.at(s.before_node("number"));
  EXPECT_TRUE(pair_children_for_descent(leaf, a, s.before_meta(), s.after_meta()).pairs.empty());
}

}  // namespace
}  // namespace diff::hash_tree_matching
