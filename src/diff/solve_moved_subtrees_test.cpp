/*
 * Checks the moved-subtree pass on small sources. Most tests build a PassHarness from two texts,
 * set up by hand the pairs, deletions and insertions the pass is to start from, run it by name and
 * then read the maps, so the set-up calls must come before h.run. One test runs the whole diff
 * instead, and the last calls clearly_better directly. Several also expect an empty violations
 * list from the harness.
 */
#include "diff/solve_moved_subtrees.h"

#include <gtest/gtest.h>

#include "code/code.h"
#include "diff/diff.h"
#include "testing/node_finder.h"
#include "testing/pass_harness.h"
#include "testing/pass_seeds.h"

namespace diff {
namespace {

using code::Language;
using testing::delete_subtree;
using testing::insert_subtree;

constexpr ASTMapping kMoved{MappingOrigin::Tag::MovedSubtrees, 0, MappingKind::Identical};

// f moves below g. The roots and g are paired first, so f is the only deleted subtree and its copy
// the only inserted one; each node of f must then have a partner.
TEST(MovedSubtrees, FunctionMovedUnchangedIsPairedNodeForNode) {
  PassHarness h(Language::Python, "def f():\n    return 1\n\ndef g():\n    return 2\n",
                "def g():\n    return 2\n\ndef f():\n    return 1\n");
  testing::match(h, h.before_at(0), h.after_at(0));
  h.pair_identical(h.before_node("function_definition", {}, 1), h.after_node("function_definition"));
  delete_subtree(h, h.before_node("function_definition"));
  insert_subtree(h, h.after_node("function_definition", {}, 1));
  h.run("moved subtrees");
  for (NodeId id : testing::subtree(h.before_meta(), h.before_node("function_definition"))) {
    const auto partner = h.diff().before_to_after.get(id);
    ASSERT_TRUE(partner && *partner != 0);
    EXPECT_EQ(h.diff().mappings.at({id, *partner}), kMoved);
  }
  EXPECT_EQ(h.diff().before_to_after.get(h.before_node("integer", "1")), h.after_node("integer", "1"));
  EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

TEST(MovedSubtrees, SizeAndFreedomDecideWhatMoves) {
  struct Case {
    const char* name;
    const char* expression;
    const char* kind;  // the deleted and inserted subtree
    bool pair_inside;  // d stays paired inside both copies
    bool moved;
  };
  const Case cases[] = {
      // Three nodes are too small to be told from chance.
      {"three nodes", "-b", "unary_operator", false, false},
      {"four nodes", "b + c", "binary_operator", false, true},
      {"partly paired subtree", "b + c * d", "binary_operator", true, false},
  };
  for (const Case& c : cases) {
    PassHarness h(Language::Python, std::string("a\n") + c.expression + "\n", std::string(c.expression) + "\na\n");
    testing::match(h, h.before_at(0), h.after_at(0));
    h.pair_identical(h.before_node("expression_statement"), h.after_node("expression_statement", {}, 1));
    delete_subtree(h, h.before_node(c.kind));
    insert_subtree(h, h.after_node(c.kind));
    // d must lose its deleted and inserted marks before it is matched. The outer operator has
    // seven nodes and the inner `c * d` four, both large enough by size, but d sits in both, so
    // neither is free.
    if (c.pair_inside) {
      h.diff().remove_delete_mapping(h.before_node("identifier", "d"));
      h.diff().remove_insert_mapping(h.after_node("identifier", "d"));
      testing::match(h, h.before_node("identifier", "d"), h.after_node("identifier", "d"), MappingKind::Identical);
    }
    h.run("moved subtrees");
    // A subtree that did not move still has the deleted mark 0 as its partner, which equals no
    // after node.
    EXPECT_EQ(h.diff().before_to_after.get(h.before_node(c.kind)) == h.after_node(c.kind), c.moved) << c.name;
    EXPECT_EQ(h.violations(), std::vector<std::string>{}) << c.name;
  }
}

// A Python comment is a single node, so size never admits it and the word count decides: `three
// small words` gives three, `x = 1` only two.
TEST(MovedSubtrees, CommentsMoveByWordCountWithinAPairedAncestor) {
  struct Case {
    const char* comment;
    bool inside_function;
    bool moved;
  };
  const Case cases[] = {
      {"# three small words", true, true},
      {"# two words", true, false},
      {"# x = 1", true, false},
      {"# three small words", false, false},  // only the roots enclose both
  };
  for (const Case& c : cases) {
    const std::string body = std::string("    ") + c.comment + "\n    a()\n    b()\n";
    const std::string moved = std::string("    a()\n    ") + c.comment + "\n    b()\n";
    const std::string before = c.inside_function ? "def f():\n" + body : std::string(c.comment) + "\na()\nb()\n";
    const std::string after = c.inside_function ? "def f():\n" + moved : std::string("a()\n") + c.comment + "\nb()\n";
    PassHarness h(Language::Python, before, after);
    testing::match(h, h.before_at(0), h.after_at(0));
    // Pairing the function and its block gives the comment a paired ancestor below the root.
    // Without it only the roots enclose both places, and a root has no parent, so the
    // small-subtree check refuses the move.
    if (c.inside_function) {
      testing::match(h, h.before_node("function_definition"), h.after_node("function_definition"));
      testing::match(h, h.before_node("block"), h.after_node("block"));
    }
    delete_subtree(h, h.before_node("comment"));
    insert_subtree(h, h.after_node("comment"));
    h.run("moved subtrees");
    EXPECT_EQ(h.diff().before_to_after.get(h.before_node("comment")) == h.after_node("comment"), c.moved)
        << c.comment << (c.inside_function ? " in f" : " at top level");
  }
}

// Runs the full diff rather than one pass. `check the pattern first` has four words and moves;
// `check first` has two and stays. In each source the comment leaves its place before `a()` for
// the inside of the `if`, so the function is what encloses both.
TEST(MovedSubtrees, CommentsGivenAsInnerNodesMoveByTheirWords) {
  // Some grammars give a comment as a delimiter token with the words as the
  // comment's own text; here one moves from a function body into a block.
  struct Case {
    Language language;
    const char* before;
    const char* after;
    const char* kind;
    bool moved;
  };
  const Case cases[] = {
      {Language::Rust, "fn f() {\n    // check the pattern first\n    a();\n    if x {\n        b();\n    }\n}\n",
       "fn f() {\n    a();\n    if x {\n        // check the pattern first\n        b();\n    }\n}\n",
       "line_comment", true},
      {Language::Rust, "fn f() {\n    /* check the pattern first */\n    a();\n    if x {\n        b();\n    }\n}\n",
       "fn f() {\n    a();\n    if x {\n        /* check the pattern first */\n        b();\n    }\n}\n",
       "block_comment", true},
      {Language::Rust, "fn f() {\n    // check first\n    a();\n    if x {\n        b();\n    }\n}\n",
       "fn f() {\n    a();\n    if x {\n        // check first\n        b();\n    }\n}\n", "line_comment",
       false},
      {Language::Scala, "def f() = {\n  // check the pattern first\n  a()\n  if (x) {\n    b()\n  }\n}\n",
       "def f() = {\n  a()\n  if (x) {\n    // check the pattern first\n    b()\n  }\n}\n", "comment", true},
      // The words are a leaf of their own, which moved without the `--`.
      {Language::LUA, "function f()\n  -- check the pattern first\n  a()\n  if x then\n    b()\n  end\nend\n",
       "function f()\n  a()\n  if x then\n    -- check the pattern first\n    b()\n  end\nend\n", "comment",
       true},
      {Language::Python, "def f():\n    # check the pattern first\n    a()\n    if x:\n        b()\n",
       "def f():\n    a()\n    if x:\n        # check the pattern first\n        b()\n", "comment", true},
  };
  for (const Case& c : cases) {
    const code::Code before = code::Code::from_string(c.before, c.language);
    const code::Code after = code::Code::from_string(c.after, c.language);
    const Diff d = Diff::from_code_with_config(before, after, {});
    const NodeId from = test_support::find_node(before, c.kind);
    const NodeId to = test_support::find_node(after, c.kind);
    auto it = d.ast->mappings.find(code::NodePair(from, to));
    // The pair alone is not enough: it must carry this pass's value, origin included, or another
    // pass could have made it.
    const bool moved = it != d.ast->mappings.end() && it->second == kMoved;
    EXPECT_EQ(moved, c.moved) << code::to_string(c.language) << " " << c.before;
  }
}

// The statement has more than seven nodes, so context is not asked and the first copy in byte
// order wins. The after nodes get no inserted marks here, which the after side accepts as free.
TEST(MovedSubtrees, LargeSubtreeTakesTheEarliestOfSeveralCopies) {
  PassHarness h(Language::Python, "x = f(a, b)\n", "pass\nx = f(a, b)\nx = f(a, b)\n");
  testing::match(h, h.before_at(0), h.after_at(0));
  delete_subtree(h, h.before_node("expression_statement"));
  h.run("moved subtrees");
  EXPECT_EQ(h.diff().before_to_after.get(h.before_node("expression_statement")), h.after_node("expression_statement"));
  EXPECT_FALSE(h.diff().after_to_before.contains(h.after_node("expression_statement", {}, 1)));
  EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

// The whole of f is deleted, so the climb from the statement reaches its function_definition. From
// the top-level copy it stops at the paired root without finding that kind, so this copy is
// refused although it comes first.
TEST(MovedSubtrees, CodeInsideADeclarationMovesOnlyIntoTheSameKindOfDeclaration) {
  // The earlier copy stands at the top level; the one inside g is taken.
  PassHarness h(Language::Python, "def f():\n    x = compute(a, b)\n",
                "x = compute(a, b)\n\ndef g():\n    y = 0\n    x = compute(a, b)\n");
  testing::match(h, h.before_at(0), h.after_at(0));
  delete_subtree(h, h.before_node("function_definition"));
  insert_subtree(h, h.after_node("expression_statement"));
  insert_subtree(h, h.after_node("function_definition"));
  h.run("moved subtrees");
  // Index 2 is the copy in g: the top-level statement is 0 and `y = 0` is 1.
  EXPECT_EQ(h.diff().before_to_after.get(h.before_node("expression_statement")),
            h.after_node("expression_statement", {}, 2));
  EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

// As floats, 0.75 - 0.6 comes to about 0.14999998, while the margin is stored as about 0.15000001,
// so the gap just misses it. A gap of 0.25 passes, and a tie, with gap 0, does not.
TEST(MovedSubtrees, ContextMarginIsAFloatComparison) {
  // 3/4 - 3/5 is just under 0.15 in float (and just over in double).
  EXPECT_FALSE(solve_moved_subtrees::clearly_better(0.75f, 0.6f));
  EXPECT_TRUE(solve_moved_subtrees::clearly_better(0.75f, 0.5f));
  EXPECT_FALSE(solve_moved_subtrees::clearly_better(0.5f, 0.5f));
}

}  // namespace
}  // namespace diff
