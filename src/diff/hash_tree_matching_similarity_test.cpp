/*
 * Checks the tokenizer on mixed scripts and symbols, then the similarity score on nodes of two
 * parsed C functions that differ in one string. Sketch-based scores are compared with a direct
 * call on the same sketches, since their value is an estimate.
 */
#include "diff/hash_tree_matching_similarity.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "diff/hash_tree_matching_test_util.h"

namespace diff::hash_tree_matching {
namespace {

// Copies the views into ordered strings, so failures print in a stable order.
std::set<std::string> sorted(const std::unordered_set<std::string_view>& tokens) {
  return {tokens.begin(), tokens.end()};
}

TEST(TextTokens, WordRunsAndSingleSymbols) {
  using Set = std::set<std::string>;
  EXPECT_EQ(sorted(text_tokens("a_b(x, y)+1")), (Set{"a_b", "(", ")", "x", ",", "y", "+", "1"}));
  // The no-break space separates tokens without becoming one, and the two equals signs collapse
  // into a single set entry.
  EXPECT_EQ(sorted(text_tokens("größe\u00a0== x2")), (Set{"größe", "=", "x2"}));
  EXPECT_EQ(sorted(text_tokens("  \t")), Set{});
  EXPECT_EQ(sorted(text_tokens("٣٤ ⅷ")), (Set{"٣٤", "ⅷ"}));  // numerals of other scripts
}

TEST(EntrySimilarity, LeavesByTokensOtherwiseBySketches) {
  testing::Sides s(code::Language::C, "int f(void) { g(\"a b c d\"); return 1; }\n",
                   "int f(void) { g(\"a b x y\"); return 1; }\nint h;\n");
  // Leaf texts sharing two of six tokens.
  NodeId b = s.b("string_content"), a = s.a("string_content");
  // Tokens a and b are shared, and c, d, x and y each occur on one side.
  EXPECT_FLOAT_EQ(entry_similarity(s.bm(), b, s.am(), a), 2.0f / 6.0f);
  // Inner nodes: the sketches' estimate.
  NodeId bf = s.b("function_definition"), af = s.a("function_definition");
  EXPECT_FLOAT_EQ(
      entry_similarity(s.bm(), bf, s.am(), af),
      code::similarity::SimilaritySketch::jaccard(s.bm().sketches.at(bf), s.am().sketches.at(af)));
  NodeId br = s.b("return_statement"), ar = s.a("return_statement");
  EXPECT_FLOAT_EQ(entry_similarity(s.bm(), br, s.am(), ar), 1.0f);
  // A leaf against an inner node, and unknown ids.
  EXPECT_FLOAT_EQ(entry_similarity(s.bm(), s.b("number_literal"), s.am(), af),
                  code::similarity::SimilaritySketch::jaccard(
                      s.bm().sketches.at(s.b("number_literal")), s.am().sketches.at(af)));
  // Id 1 is no node of the before tree, so neither a leaf text nor a sketch is found and the score
  // is 0.
  EXPECT_FLOAT_EQ(entry_similarity(s.bm(), 1, s.am(), af), 0.0f);
}

}  // namespace
}  // namespace diff::hash_tree_matching
