/*
 * Checks that a function body wrapped in ifs is paired with the outer block, and that the pass
 * leaves the diff alone when its conditions fail. wrapped() builds the after source with a chosen
 * number of ifs, and seed() sets up the pairing with the innermost block that the pass is meant to
 * correct.
 */
#include "diff/solve_wrapped_blocks.h"

#include <string>

#include <gtest/gtest.h>

#include "testing/pass_harness.h"
#include "testing/pass_seeds.h"

namespace diff {
namespace {

using code::Language;

constexpr const char* kBody = "void f() {\n  a();\n  b();\n}\n";

// The statements wrapped in `depth` nested ifs.
std::string wrapped(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += "if (c) {\n";
    close += "}\n";
  }
  return "void f() {\n" + open + "  a();\n  b();\n" + close + "}\n";
}

// The function paired, and its body with the innermost block.
void seed(PassHarness& h, int depth) {
  testing::match(h, h.before_at(0), h.after_at(0));
  testing::match(h, h.before_node("function_definition"), h.after_node("function_definition"));
  h.pair_identical(h.before_node("function_declarator"), h.after_node("function_declarator"));
  // Blocks are numbered from the outside in, so index depth is the innermost one: with one if, 0
  // is the function body and 1 the block of the if.
  h.pair_identical(h.before_node("compound_statement"), h.after_node("compound_statement", {}, depth));
}

TEST(WrappedBlocks, BodyAndBracesMoveToTheOuterBlock) {
  PassHarness h(Language::C, kBody, wrapped(1));
  seed(h, 1);
  h.run("wrapped blocks");
  const ASTDiff& d = h.diff();
  const NodeId body = h.before_node("compound_statement");
  const NodeId outer = h.after_node("compound_statement");
  EXPECT_EQ(d.mappings.at({body, outer}), (ASTMapping{MappingOrigin::Tag::WrappedBlocks, 0, MappingKind::Match}));
  const ASTMapping brace{MappingOrigin::Tag::WrappedBlocks, 0, MappingKind::Identical};
  EXPECT_EQ(d.mappings.at({h.before_node("{"), h.after_node("{")}), brace);
  // Closing braces come in the opposite order to opening ones: the inner one is met first, so the
  // outer one has index 1.
  EXPECT_EQ(d.mappings.at({h.before_node("}"), h.after_node("}", {}, 1)}), brace);
  // The inner block and its braces are left for the final sweep; the
  // statements keep their pairs.
  for (NodeId id : {h.after_node("compound_statement", {}, 1), h.after_node("{", {}, 1), h.after_node("}")})
    EXPECT_FALSE(d.after_to_before.contains(id));
  EXPECT_EQ(d.before_to_after.get(h.before_node("expression_statement")), h.after_node("expression_statement"));
  EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

TEST(WrappedBlocks, BlocksThatStay) {
  struct Case {
    const char* name;
    int depth;
    bool outer_paired;
    bool wrapper_paired;
  };
  const Case cases[] = {
      {"six wrappers deep", 3, false, false},  // each if adds an if and a block
      {"outer block already paired", 1, true, false},
      {"wrapper paired", 1, false, true},
  };
  for (const Case& c : cases) {
    // The extra function g gives the before side a second block and an if_statement, which serve
    // as partners for the nodes the last two cases need paired.
    PassHarness h(Language::C, kBody + std::string("int g() { if (c) {} }\n"), wrapped(c.depth));
    seed(h, c.depth);
    if (c.outer_paired) testing::match(h, h.before_node("compound_statement", {}, 1), h.after_node("compound_statement"));
    if (c.wrapper_paired) testing::match(h, h.before_node("if_statement"), h.after_node("if_statement"));
    const std::string seeded = h.dump();
    h.run("wrapped blocks");
    // An unchanged dump shows that a rejected candidate is left whole, with no brace moved on its
    // own.
    EXPECT_EQ(h.dump(), seeded) << c.name;
  }
}

}  // namespace
}  // namespace diff
