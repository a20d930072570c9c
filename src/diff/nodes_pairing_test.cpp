/*
 * Checks the three services of nodes_pairing on small parsed snippets. Diagnostic calls are driven
 * by a table: each row is parsed, its call node is looked up by kind and text, and the predicate's
 * answer is compared. The descent is run on two separately parsed trees, with the diff empty or
 * seeded with earlier decisions. The anchor is run mostly against a fake resolver whose static
 * fields carry switches in and recorded arguments out, so the fixture has to reset the switches
 * before each test; one last test uses the real engine.
 */
#include "diff/nodes_pairing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/code.h"
#include "common/panic.h"
#include "common/thread.h"
#include "diff/nodes.h"
#include "diff/nodes_test_util.h"
#include "testing/node_finder.h"

namespace diff::nodes {
namespace {

using code::Language;
using code::NodeId;
using testing::dump_tree;
using testing::find_node;
using enum code::Language;

// One row of the table. The snippet has to be complete enough to parse, while kind and text
// together single out the call node inside it.
struct DiagnosticCase {
  Language language;  // of the parse
  std::string_view snippet;
  std::string_view kind;  // of the call node
  std::string_view text;  // of the call node
  bool expected;
  // Lets a tree of one language be judged by the rules of another: a JavaScript call_expression
  // asked about as Python is no diagnostic, because the Python rule knows the kind "call" alone.
  std::optional<Language> asked_as = {};  // the language passed, when it differs
};

// The false rows matter as much as the true ones. "println" does not contain "eprintln" or
// "printf", so it stays out, while "dialog" and "catalog" contain "log" and "studied" contains
// "die", so they count. "LOG" and "Assert" match through lower-casing.
TEST(DiagnosticStatements, CalleeWords) {
  const DiagnosticCase cases[] = {
      {Rust, "fn f() { eprintln!(\"x\"); }\n", "macro_invocation", "eprintln!(\"x\")", true},
      {Rust, "fn f() { panic!(\"x\"); }\n", "macro_invocation", "panic!(\"x\")", true},
      {Rust, "fn f() { println!(\"x\"); }\n", "macro_invocation", "println!(\"x\")", false},
      {Rust, "fn f() { log::warn!(\"x\"); }\n", "macro_invocation", "log::warn!(\"x\")", true},
      {Rust, "fn f() { assert_eq!(a, b); }\n", "macro_invocation", "assert_eq!(a, b)", true},
      {Rust, "fn f() { bail(x); }\n", "call_expression", "bail(x)", true},
      {Rust, "fn f() { run(x); }\n", "call_expression", "run(x)", false},
      {JavaScript, "console.log(x);\n", "call_expression", "console.log(x)", true},
      {JavaScript, "console.error(x);\n", "call_expression", "console.error(x)", true},
      {JavaScript, "obj.dialog();\n", "call_expression", "obj.dialog()", true},
      {JavaScript, "load.catalog();\n", "call_expression", "load.catalog()", true},
      {TypeScript, "console.warn(x);\n", "call_expression", "console.warn(x)", true},
      {TSX, "render(x);\n", "call_expression", "render(x)", false},
      {Go, "package m\nfunc f() { fmt.Println(x) }\n", "call_expression", "fmt.Println(x)", false},
      {Go, "package m\nfunc f() { log.Printf(x) }\n", "call_expression", "log.Printf(x)", true},
      {Go, "package m\nfunc f() { t.Errorf(x) }\n", "call_expression", "t.Errorf(x)", true},
      {Java, "class A { void m() { System.out.println(x); } }\n", "method_invocation",
       "System.out.println(x)", false},
      {Java, "class A { void m() { logger.info(x); } }\n", "method_invocation", "logger.info(x)",
       true},
      {Python, "print(x)\n", "call", "print(x)", false},
      {Python, "logging.warning(x)\n", "call", "logging.warning(x)", true},
      {Python, "self.assertEqual(a, b)\n", "call", "self.assertEqual(a, b)", true},
      {Python, "studied()\n", "call", "studied()", true},
      {C, "void f() { printf(\"x\"); }\n", "call_expression", "printf(\"x\")", true},
      {C, "void f() { LOG(x); }\n", "call_expression", "LOG(x)", true},
      {C, "void f() { puts(\"x\"); }\n", "call_expression", "puts(\"x\")", false},
      {CPP, "void f() { std::abort(); }\n", "call_expression", "std::abort()", false},
      {CPP, "void f() { gtest::Fatal(); }\n", "call_expression", "gtest::Fatal()", true},
      {CSharp, "class A { void M() { Debug.Assert(x); } }\n", "invocation_expression",
       "Debug.Assert(x)", true},
      {CSharp, "class A { void M() { Console.WriteLine(x); } }\n", "invocation_expression",
       "Console.WriteLine(x)", false},
      // The callee word is the last run of Unicode letters, digits and '_'.
      {JavaScript, "warn.\u00c5\u00c5();\n", "call_expression", "warn.\u00c5\u00c5()", false},
      {JavaScript, "x.\u00e9_debug();\n", "call_expression", "x.\u00e9_debug()", true},
      // Kinds outside the table of the language asked about.
      {JavaScript, "console.log(x);\n", "call_expression", "console.log(x)", false, Python},
      {Python, "logging.warning(x)\n", "call", "logging.warning(x)", false, Go},
      {Kotlin, "fun f() { error(x) }\n", "call_expression", "error(x)", false},
      {PHP, "<?php error_log('x');\n", "function_call_expression", "error_log('x')", false},
      {JavaScript, "console.log(x);\n", "expression_statement", "console.log(x);", false},
  };
  for (const DiagnosticCase& c : cases) {
    SCOPED_TRACE(fmt::format("{} {:?}", c.language, c.text));
    code::Code code = code::Code::parse_only(c.snippet, c.language);
    ASSERT_TRUE(code.tree);
    // The node is found by its exact source text, so the text of a row has to repeat the call as
    // the snippet spells it, up to the closing parenthesis and without the semicolon.
    auto node = find_node(code.tree.root_node(), code.text, c.kind, c.text);
    ASSERT_TRUE(node.has_value()) << dump_tree(code.tree.root_node(), code.text);
    // Without an asked_as the language of the parse is passed on.
    EXPECT_EQ(is_diagnostic_statement(*node, c.asked_as.value_or(c.language), code.text),
              c.expected);
  }
}

const ASTMapping kIdentical{MappingOrigin::Tag::IdenticalDescendants, 0, MappingKind::Identical};

// Preorder list of the nodes of a subtree.
std::vector<TSNode> preorder(TSNode root) {
  std::vector<TSNode> out;
  std::vector<TSNode> stack{root};
  while (!stack.empty()) {
    TSNode node = stack.back();
    stack.pop_back();
    out.push_back(node);
    // Children are pushed last to first so that the first one is popped next, which gives
    // preorder. The test i-- > 0 compares before it decrements, so the unsigned index works for a
    // node without children too.
    for (uint32_t i = ts_node_child_count(node); i-- > 0;) stack.push_back(ts_node_child(node, i));
  }
  return out;
}

// Both trees come from the same text, so their preorder lists run in step and the node at index i
// on one side is the expected partner of index i on the other.
TEST(IdenticalDescendants, PairsEveryDescendantOfIdenticalSubtrees) {
  const char* text = "fn f(a: u8) -> u8 { let x = a + 1; x * 2 }\n";
  code::Code before = code::Code::parse_only(text, Rust);
  code::Code after = code::Code::parse_only(text, Rust);
  TSNode b = before.tree.root_node(), a = after.tree.root_node();
  std::vector<TSNode> bs = preorder(b), as = preorder(a);
  ASSERT_EQ(bs.size(), as.size());

  ASTDiff diff;
  map_identical_descendants(b, a, diff);
  // One less than the node count, since the starting pair is left for the caller to record.
  EXPECT_EQ(diff.mappings.size(), bs.size() - 1);
  EXPECT_FALSE(diff.before_to_after.contains(code::node_id(b)));
  // Starts at 1 to pass over the root, which comes first in preorder. Each pair is checked in the
  // mapping table and in both direction maps.
  for (std::size_t i = 1; i < bs.size(); ++i) {
    NodeId bid = code::node_id(bs[i]), aid = code::node_id(as[i]);
    auto it = diff.mappings.find(code::NodePair{bid, aid});
    ASSERT_NE(it, diff.mappings.end()) << i;
    EXPECT_EQ(it->second, kIdentical);
    EXPECT_EQ(diff.before_to_after.get(bid), aid);
    EXPECT_EQ(diff.after_to_before.get(aid), bid);
  }
}

// Each direction map blocks one position. The before array [1, 2] is already deleted, and the
// after array [3, 4] is already taken, so neither position is paired although the texts agree. The
// third position is free and is paired down to its numbers.
TEST(IdenticalDescendants, DecidedNodesKeepTheirEntriesAndSubtrees) {
  const char* text = "[[1, 2], [3, 4], [5, 6]]\n";
  code::Code before = code::Code::parse_only(text, JSON);
  code::Code after = code::Code::parse_only(text, JSON);
  TSNode broot = before.tree.root_node(), aroot = after.tree.root_node();
  TSNode b12 = *find_node(broot, before.text, "array", "[1, 2]");
  TSNode a34 = *find_node(aroot, after.text, "array", "[3, 4]");
  TSNode b34 = *find_node(broot, before.text, "array", "[3, 4]");

  ASTDiff diff;
  const ASTMapping deleted{MappingOrigin::labelled("earlier"), 5, MappingKind::Delete};
  diff.add_mapping(code::node_id(b12), 0, deleted);  // recorded as deleted
  // Sets the after direction alone, without a mapping, so the skip can come from no other check
  // than the one on after_to_before. 99 is just an id to recognise later.
  diff.after_to_before.set(code::node_id(a34), 99);  // held by some other pair
  map_identical_descendants(broot, aroot, diff);

  EXPECT_EQ(diff.before_to_after.get(code::node_id(b12)), NodeId{0});
  EXPECT_EQ(diff.mappings.at(code::NodePair{code::node_id(b12), 0}), deleted);
  EXPECT_EQ(diff.after_to_before.get(code::node_id(a34)), NodeId{99});
  // The before [3, 4] was free itself; it stays unpaired because its partner was taken.
  EXPECT_FALSE(diff.before_to_after.contains(code::node_id(b34)));
  // Nothing inside the two skipped arrays is paired; [5, 6] is.
  for (std::string_view digit : {"1", "2", "3", "4"}) {
    EXPECT_FALSE(diff.before_to_after.contains(
        code::node_id(*find_node(broot, before.text, "number", digit))))
        << digit;
  }
  TSNode b5 = *find_node(broot, before.text, "number", "5");
  TSNode a5 = *find_node(aroot, after.text, "number", "5");
  EXPECT_EQ(diff.mappings.at(code::NodePair{code::node_id(b5), code::node_id(a5)}), kIdentical);
}

// With the brackets and commas as children, the before array has 7 and the after array 9, so
// positions 0 to 6 are compared. Position 3 holds true against "x" and position 6 holds "]"
// against ",", and both are skipped. The 3 stands at position 7 and is never reached.
TEST(IdenticalDescendants, OnlyPositionsWithEqualKindsArePaired) {
  code::Code before = code::Code::parse_only("[1, true, [2]]\n", JSON);
  code::Code after = code::Code::parse_only("[1, \"x\", [2], 3]\n", JSON);
  TSNode b = *find_node(before.tree.root_node(), before.text, "array", "[1, true, [2]]");
  TSNode a = *find_node(after.tree.root_node(), after.text, "array", "[1, \"x\", [2], 3]");
  // true and "x" stand at the same position with other kinds; the after
  // side has two children more.
  ASTDiff diff;
  map_identical_descendants(b, a, diff);
  // True when both nodes are found and that exact pair is in the table; a node that is not found
  // gives false, not a crash.
  auto paired = [&](std::string_view kind, std::string_view btext, std::string_view atext) {
    auto bn = find_node(b, before.text, kind, btext);
    auto an = find_node(a, after.text, kind, atext);
    return bn && an &&
           diff.mappings.contains(code::NodePair{code::node_id(*bn), code::node_id(*an)});
  };
  EXPECT_TRUE(paired("number", "1", "1"));
  EXPECT_TRUE(paired("array", "[2]", "[2]"));
  EXPECT_TRUE(paired("number", "2", "2"));
  auto three = find_node(a, after.text, "number", "3");
  ASSERT_TRUE(three.has_value());
  EXPECT_FALSE(diff.after_to_before.contains(code::node_id(*three)));
  auto string = find_node(a, after.text, "string");
  ASSERT_TRUE(string.has_value());
  EXPECT_FALSE(diff.after_to_before.contains(code::node_id(*string)));
}

// The worker gets 512 << 10 = 524288 bytes of stack, about 26 bytes for each of the 20000 levels,
// so a descent that called itself once per level would overflow.
TEST(IdenticalDescendants, DeepSubtreesNeedNoRecursion) {
  constexpr int kDepth = 20000;
  std::string text = std::string(kDepth, '[') + std::string(kDepth, ']') + "\n";
  code::Code before = code::Code::parse_only(text, JSON);
  code::Code after = code::Code::parse_only(text, JSON);
  ASSERT_TRUE(before.tree && after.tree);
  ASTDiff diff;
  // A stack far too small for one frame per level.
  auto worker = common::spawn({"deep-pairs", 512u << 10}, [&] {
    map_identical_descendants(before.tree.root_node(), after.tree.root_node(), diff);
  });
  ASSERT_TRUE(worker.has_value());
  // The worker writes to diff by reference, so it must have finished before the size is read.
  worker->join();
  // Each level is an array with its two brackets.
  EXPECT_GE(diff.mappings.size(), static_cast<std::size_t>(kDepth) * 3);
}

// A stand-in for the engine that records how it was called and writes what
// the test asks for.
struct FakeEngine {
  // ForestResolver is a plain function pointer and can carry no object, so everything the fake
  // exchanges with the tests is static. The values outlive a test.
  static inline std::vector<NodeId> before_roots, after_roots;
  static inline std::uint32_t mask = 0;
  static inline std::string label;
  static inline bool pair_roots = false;
  static inline bool write_other = false;

  // Matches the signature of ForestResolver. The numbers 3 and 7 and the two kinds differ, so a
  // test can tell which entry it is looking at and whether anything besides the origin was
  // changed.
  static void resolve(std::vector<NodeId> before, std::vector<NodeId> after,
                      const code::ASTMetadata&, const code::ASTMetadata&, std::uint32_t family_mask,
                      std::string_view step, ASTDiff& diff) {
    before_roots = before;
    after_roots = after;
    mask = family_mask;
    label = step;
    if (pair_roots) {
      diff.add_mapping(before[0], after[0], {MappingOrigin::labelled(step), 3, MappingKind::Match});
    }
    // Uses the partner 0, so this entry has another key than the root pair and both can stand in
    // the mapping table together.
    if (write_other)
      diff.add_mapping(before[0], 0, {MappingOrigin::labelled(step), 7, MappingKind::Delete});
  }
};

// Holds two Rust functions that differ in one operator, with the root ids of both trees. Tests set
// the switches of the fake after SetUp and then call anchor.
class AnchorPairs : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeEngine::pair_roots = false;
    FakeEngine::write_other = false;
    // A failed check here is fatal and keeps the test body from running, so the tests may
    // dereference both metadata pointers.
    ASSERT_TRUE(before.metadata.ast && after.metadata.ast);
    b = before.metadata.ast->root();
    a = after.metadata.ast->root();
  }
  // The label and the origin name different things on purpose of comparison: entries still
  // carrying the label are as the resolver wrote them, and the one carrying the origin was
  // relabelled.
  void anchor(ASTDiff& diff) {
    anchor_pair_via_apted(b, a, *before.metadata.ast, *after.metadata.ast, "greedy_anchor_block",
                          MappingOrigin::Tag::UniqueTypeMatching, diff, &FakeEngine::resolve);
  }

  // Built with from_string because the tests need metadata.ast, not just a tree.
  code::Code before = code::Code::from_string("fn f() { 1 + 2 }\n", Rust);
  code::Code after = code::Code::from_string("fn f() { 1 - 2 }\n", Rust);
  NodeId b = 0, a = 0;
};

// The root pair keeps its 3 and its Match and changes its origin alone. The arguments recorded by
// the fake show that the roots arrive as lists of one.
TEST_F(AnchorPairs, PairedRootsTakeTheCallersOrigin) {
  FakeEngine::pair_roots = true;
  FakeEngine::write_other = true;
  ASTDiff diff;
  anchor(diff);
  EXPECT_EQ(FakeEngine::before_roots, std::vector<NodeId>{b});
  EXPECT_EQ(FakeEngine::after_roots, std::vector<NodeId>{a});
  EXPECT_EQ(FakeEngine::mask, language_operator_family_mask(Rust));
  EXPECT_EQ(FakeEngine::label, "greedy_anchor_block");
  EXPECT_EQ(diff.mappings.at(code::NodePair{b, a}),
            (ASTMapping{MappingOrigin::Tag::UniqueTypeMatching, 3, MappingKind::Match}));
  // What else the engine wrote stays as it wrote it.
  EXPECT_EQ(diff.mappings.at(code::NodePair{b, 0}),
            (ASTMapping{MappingOrigin::labelled("greedy_anchor_block"), 7, MappingKind::Delete}));
}

TEST_F(AnchorPairs, UnpairedRootsLeaveTheEnginesMappings) {
  FakeEngine::write_other = true;
  ASTDiff diff;
  anchor(diff);
  ASSERT_EQ(diff.mappings.size(), 1u);
  EXPECT_EQ(diff.mappings.at(code::NodePair{b, 0}).origin,
            MappingOrigin::labelled("greedy_anchor_block"));

  // The second half leaves the diff with no mapping at all, and the call must then return without
  // adding one.
  FakeEngine::write_other = false;
  ASTDiff empty;
  anchor(empty);
  EXPECT_TRUE(empty.mappings.empty());
}

// Python goes in before and Rust after, and the two languages have different masks, so taking the
// after side's mask would fail the check. Both switches are off; the fake does nothing but record.
TEST_F(AnchorPairs, MaskComesFromTheBeforeLanguage) {
  code::Code python = code::Code::from_string("x = 1\n", Python);
  ASSERT_TRUE(python.metadata.ast);
  ASTDiff diff;
  anchor_pair_via_apted(python.metadata.ast->root(), a, *python.metadata.ast, *after.metadata.ast,
                        "x", MappingOrigin::Tag::UniqueTypeMatching, diff, &FakeEngine::resolve);
  EXPECT_EQ(FakeEngine::mask, language_operator_family_mask(Python));
}

TEST_F(AnchorPairs, TheEnginePairsTheRootsUnderTheCallersOrigin) {
  ASTDiff diff;
  anchor_pair_via_apted(b, a, *before.metadata.ast, *after.metadata.ast, "unique_type_matching",
                        MappingOrigin::Tag::UniqueTypeMatching, diff);
  EXPECT_EQ(diff.mappings.at(code::NodePair{b, a}).origin, MappingOrigin::Tag::UniqueTypeMatching);
  // The rest carries the label, and the operator is paired with its replacement.
  for (const auto& [key, mapping] : diff.mappings) {
    if (key == code::NodePair{b, a}) continue;
    EXPECT_EQ(mapping.origin, MappingOrigin::labelled("unique_type_matching"));
  }
  EXPECT_EQ(diff.before_to_after.get(test_support::find_node(before, "+")),
            test_support::find_node(after, "-"));
  // The counts agree when no before node is left without a partner, the replaced operator
  // included.
  EXPECT_EQ(diff.before_to_after.paired_count(), before.metadata.ast->node_count());
}

}  // namespace
}  // namespace diff::nodes
