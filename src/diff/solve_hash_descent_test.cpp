#include "diff/solve_hash_descent.h"

#include <gtest/gtest.h>

#include "diff/hash_tree_matching_test_util.h"

namespace diff::solve_hash_descent {
namespace {

using code::Language;
using hash_tree_matching::testing::descend;
using hash_tree_matching::testing::match;
using Tag = MappingOrigin::Tag;

TEST(HashDescent, SelectsReferenceNodesWithoutImports) {
  PassHarness s(Language::Python,
                "import os\nfrom a import b\ndef f():\n    pass\nclass C:\n    pass\n", "");
  std::vector<code::NodeId> expected;
  for (code::NodeId id : s.before_meta().reference_nodes) {
    std::string_view kind = s.before_meta().node_metadata.at(id).kind;
    if (kind != "import_statement" && kind != "import_from_statement") expected.push_back(id);
  }
  ASSERT_EQ(expected.size(), 3u);  // module, function, class
  EXPECT_EQ(select_nodes(s.before_meta()), expected);
}

TEST(HashDescent, PairsChangedLandmarksByShape) {
  const char* same = "int keep(int a) { return a * 2 + a * 3 + a * 4 + a * 5 + a * 6 + 1; }\n";
  PassHarness s(Language::C, std::string(same) + "int f(void) { return 1; }\n",
                std::string(same) + "int f(void) { return 2; }\n");
  match(s);
  NodeId f = s.before_node("function_definition", {}, 1),
         af = s.after_node("function_definition", {}, 1);
  ASSERT_FALSE(s.partner(f));  // the first call pairs only what is identical
  ASSERT_TRUE(s.partner(s.before_node("function_definition", {}, 0)));
  descend(s);
  // The roots differ only in a leaf's text, so their shapes agree.
  NodeId root = s.before_meta().root();
  EXPECT_EQ(s.mapping(root, s.after_meta().root()),
            (ASTMapping{Tag::HashDescent, 0, MappingKind::Match}));
  EXPECT_EQ(s.mapping(f, af), (ASTMapping{Tag::HashDescentDescendants, 0, MappingKind::Match}));
  NodeId one = s.before_node("number_literal", "1", 1);  // the first "1" is in keep
  ASSERT_NE(one, 0u);
  EXPECT_EQ(s.mapping(one, s.after_node("number_literal", "2", 1)),
            (ASTMapping{Tag::HashDescentDescendants, 1, MappingKind::Update}));
  NodeId ret = s.before_node("return_statement", {}, 1);
  EXPECT_EQ(s.mapping(ret, s.after_node("return_statement", {}, 1)),
            (ASTMapping{Tag::HashDescentDescendants, 0, MappingKind::Match}));
  EXPECT_EQ(s.diff().mappings.size(), s.before_meta().node_count());
}

TEST(HashDescent, FollowsTheShiftsOfTheFirstCall) {
  // p moves behind a long function of g's shape; g itself changed. From
  // where p went, g is expected at k, not at the long one near its old place.
  const std::string p = "int p(int x) { return x + 1; }\n";
  const std::string g = "int g(void) { return 1; }\n";
  const std::string long_g =
      "int gggggggggggggggggggggggggggggggggggggggggggggggg(void) { return 1; }\n";
  const std::string k = "int k(void) { return 1; }\n";
  for (bool carry : {true, false}) {
    SCOPED_TRACE(carry ? "shifts carried over" : "shifts dropped");
    PassHarness s(Language::C, p + g, long_g + p + k);
    match(s);
    ASSERT_TRUE(s.partner(s.before_node("function_definition", {}, 0)));
    if (!carry) s.shifts().clear();
    descend(s);
    auto partner = s.partner(s.before_node("function_definition", {}, 1));
    ASSERT_TRUE(partner);
    EXPECT_EQ(*partner, s.after_node("function_definition", {}, carry ? 2 : 0));
    EXPECT_EQ(s.mapping(s.before_node("function_definition", {}, 1), *partner)->origin,
              Tag::HashDescent);
  }
}

}  // namespace
}  // namespace diff::solve_hash_descent
