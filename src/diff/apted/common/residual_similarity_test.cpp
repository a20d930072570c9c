/*
 * Checks how text is cut into tokens and how entry_similarity picks its measure: two leaves are
 * compared by their token sets, other pairs by the sketches held in the metadata. The expected
 * sketch values are computed from the same tables the function reads, so these checks fix which
 * measure is used rather than what number an estimate gives.
 */
#include "diff/apted/common/residual.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "diff/hash_tree_matching_test_util.h"

namespace diff::apted::common::residual {
using diff::hash_tree_matching::testing::match;
namespace {

template <class Tokens>
std::set<std::string> sorted(const Tokens& tokens) {
  // The ordered set owns its strings and gives a failed comparison a stable, readable order.
  return {tokens.begin(), tokens.end()};
}

TEST(TextTokens, WordRunsAndSingleSymbols) {
  using Set = std::set<std::string>;
  EXPECT_EQ(sorted(text_token_jaccard::tokens("a_b(x, y)+1")), (Set{"a_b", "(", ")", "x", ",", "y", "+", "1"}));
  // The no-break space counts as blank and gives no token, and the two equals signs give the same
  // one-character token twice, which the set keeps once.
  EXPECT_EQ(sorted(text_token_jaccard::tokens("größe\u00a0== x2")), (Set{"größe", "=", "x2"}));
  EXPECT_EQ(sorted(text_token_jaccard::tokens("  \t")), Set{});
  EXPECT_EQ(sorted(text_token_jaccard::tokens("٣٤ ⅷ")), (Set{"٣٤", "ⅷ"}));  // numerals of other scripts
}

TEST(EntrySimilarity, LeavesByTokensOtherwiseBySketches) {
  PassHarness s(code::Language::C, "int f(void) { g(\"a b c d\"); return 1; }\n",
                "int f(void) { g(\"a b x y\"); return 1; }\nint h;\n");
  // Leaf texts sharing two of six tokens.
  NodeId b = s.before_node("string_content"), a = s.after_node("string_content");
  EXPECT_FLOAT_EQ(entry_similarity(s.before_meta(), b, s.after_meta(), a), 2.0f / 6.0f);
  // Inner nodes: the sketches' estimate.
  NodeId bf = s.before_node("function_definition"), af = s.after_node("function_definition");
  EXPECT_FLOAT_EQ(entry_similarity(s.before_meta(), bf, s.after_meta(), af),
                  code::similarity::SimilaritySketch::jaccard(s.before_meta().sketches.at(bf),
                                                              s.after_meta().sketches.at(af)));
  NodeId br = s.before_node("return_statement"), ar = s.after_node("return_statement");
  // The statement reads the same in both sources, so its two sketches agree and the estimate is
  // exactly 1.
  EXPECT_FLOAT_EQ(entry_similarity(s.before_meta(), br, s.after_meta(), ar), 1.0f);
  // A leaf against an inner node, and unknown ids.
  EXPECT_FLOAT_EQ(
      entry_similarity(s.before_meta(), s.before_node("number_literal"), s.after_meta(), af),
      code::similarity::SimilaritySketch::jaccard(
          s.before_meta().sketches.at(s.before_node("number_literal")),
          s.after_meta().sketches.at(af)));
  EXPECT_FLOAT_EQ(entry_similarity(s.before_meta(), 1, s.after_meta(), af), 0.0f);
}

}  // namespace
}  // namespace diff::apted::common::residual
