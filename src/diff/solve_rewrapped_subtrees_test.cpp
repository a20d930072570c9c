/*
 * Runs the pass over small C sources and checks the origin tag of chosen pairs afterwards. The
 * pairs are set up by hand first, since the pass only retags mappings that exist; seed gives the
 * bodies of f and g and the statements a() and b() their partners. The cases cover a new if, a new
 * function around top-level code, and three layouts whose tag has to stay HashMatch.
 */
#include "diff/solve_rewrapped_subtrees.h"

#include <string>

#include <gtest/gtest.h>

#include "testing/pass_harness.h"
#include "testing/pass_seeds.h"

namespace diff {
namespace {

using code::Language;

constexpr const char* kBody = "void f() {\n  a();\n  b();\n}\nvoid g() {\n  z();\n}\n";

// Finds the partner through the diff, so the first statement must have been paired before this is
// called.
MappingOrigin::Tag origin_of_a(PassHarness& h) {
  const NodeId b = h.before_node("expression_statement");
  return h.diff().mappings.at({b, *h.diff().before_to_after.get(b)}).origin.tag;
}

// In the C grammar the compound statement is the last child of a function definition.
NodeId body(const code::ASTMetadata& meta, NodeId function) { return meta.node_metadata.at(function).children.back(); }

// Bodies paired with bodies, the statements of f with their copies.
void seed(PassHarness& h) {
  testing::match(h, h.before_at(0), h.after_at(0));
  for (std::size_t i : {0, 1}) {
    testing::match(h, h.before_node("function_definition", {}, i), h.after_node("function_definition", {}, i));
    testing::match(h, body(h.before_meta(), h.before_node("function_definition", {}, i)),
                   body(h.after_meta(), h.after_node("function_definition", {}, i)));
  }
  for (std::size_t i : {0, 1})
    h.pair_identical(h.before_node("expression_statement", {}, i), h.after_node("expression_statement", {}, i));
}

TEST(RewrappedSubtrees, StatementsWrappedInANewIfAreRetagged) {
  PassHarness h(Language::C, kBody, "void f() {\n  if (c) {\n    a();\n    b();\n  }\n}\nvoid g() {\n  z();\n}\n");
  seed(h);
  h.run("rewrapped subtrees");
  const NodeId b = h.before_node("expression_statement");
  const ASTMapping& m = h.diff().mappings.at({b, *h.diff().before_to_after.get(b)});
  EXPECT_EQ(m, (ASTMapping{MappingOrigin::Tag::RewrappedSubtrees, 0, MappingKind::Identical}));
  // Leaves never are, even though they moved too.
  EXPECT_EQ(h.diff().mappings.at({h.before_node(";"), h.after_node(";")}).origin.tag, MappingOrigin::Tag::HashMatch);
}

TEST(RewrappedSubtrees, WrappersUpToTheRootCountWhenTheOldParentIsTheRoot) {
  PassHarness h(Language::C, "int x = 1;\nint y = 2;\n", "void f() {\n  int x = 1;\n  int y = 2;\n}\n");
  // From this declaration the climb passes the new block and the new function, then ends at the
  // after root.
  h.pair_identical(h.before_node("declaration"), h.after_node("declaration"));
  h.run("rewrapped subtrees");
  EXPECT_EQ(h.diff().mappings.at({h.before_node("declaration"), h.after_node("declaration")}).origin.tag,
            MappingOrigin::Tag::RewrappedSubtrees);
}

TEST(RewrappedSubtrees, PairsThatKeepTheirOrigin) {
  struct Case {
    const char* name;
    const char* after;
  };
  // In the first case the direct parent is the paired body, so the climb stops at level 0 although
  // the rows differ. In the last, three ifs with their blocks make six unpaired ancestors, one
  // more than the limit.
  const Case cases[] = {
      {"only shifted", "void f() {\n\n  a();\n  b();\n}\nvoid g() {\n  z();\n}\n"},
      {"wrapper holds code of another function", "void f() {\n  if (c) {\n    a();\n    b();\n    z();\n  }\n}\nvoid g() {\n}\n"},
      {"six wrappers", "void f() {\n if (c) { if (c) { if (c) {\n  a();\n  b();\n }}}\n}\nvoid g() {\n  z();\n}\n"},
  };
  for (const Case& c : cases) {
    PassHarness h(Language::C, kBody, c.after);
    seed(h);
    if (h.after_meta().node_metadata.size() > 0 && std::string_view(c.name).starts_with("wrapper holds")) {
      // z() has index 2 on both sides. Its old parent is the body of g, not that of f, so it does
      // not fit beside a() in the new block.
      h.pair_identical(h.before_node("expression_statement", {}, 2), h.after_node("expression_statement", {}, 2));
    }
    h.run("rewrapped subtrees");
    EXPECT_EQ(origin_of_a(h), MappingOrigin::Tag::HashMatch) << c.name;
  }
}

}  // namespace
}  // namespace diff
