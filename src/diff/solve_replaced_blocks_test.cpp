/*
 * Checks which tokens of a replaced block end up paired, and which must stay deleted and inserted.
 * The first test runs the whole pipeline with and without the "replaced blocks" step, in both
 * directions, so that a paired bracket can be credited to that step. The second builds the
 * starting state by hand: it pairs two trees of one shape by position, turns one statement's
 * subtree into deletions and insertions, and runs the step by name. Brackets are found by line in
 * the first test, and by preorder place in the second.
 */
#include "diff/solve_replaced_blocks.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "diff/late_pass_test_util.h"

namespace diff {
namespace {

using code::Language;

// The leaf of this text that begins on this line (from 1) of the side.
NodeId leaf_on_line(const code::Code& code, const code::ASTMetadata& meta, std::size_t line, std::string_view text) {
  // Goes in preorder, so the first such leaf wins where a line holds several.
  for (std::uint32_t p = 0; p < meta.node_count(); ++p) {
    const code::ASTNodeMetadata& record = meta.node_metadata.by_preorder(p);
    if (!record.children.empty() || record.text != text) continue;
    const auto before = std::string_view(code.text).substr(0, record.start_byte);
    if (static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1 == line)
      return meta.index->id_at(p);
  }
  // A mistyped line or text in a case ends the test here instead of yielding a node that was not
  // meant.
  throw std::out_of_range(fmt::format("no {:?} on line {}", text, line));
}

struct Bracket {
  const char* text;
  // Lines of the case as written; a reversed run swaps the two.
  std::size_t before_line, after_line;
};

struct Case {
  const char* name;
  Language language;
  const char* before;
  const char* after;
  std::vector<Bracket> paired;  // brackets of the replaced blocks read unchanged
  std::vector<Bracket> left;    // and ones that stay deleted and inserted
};

TEST(ReplacedBlocks, TheBracketLinesOfABlockReplacedInPlaceReadUnchanged) {
  const Case cases[] = {
      {"a match replaced by a let-else", Language::Rust,
       "fn f(x: Option<u64>) -> Option<u64> {\n    let value = match x.checked_mul(2) {\n"
       "        None => return None,\n        Some(value) => value,\n    };\n    Some(value)\n}\n",
       "fn f(x: Option<u64>) -> Option<u64> {\n    let Some(value) = x.checked_mul(2) else {\n"
       "        return None;\n    };\n    Some(value)\n}\n",
       {{"}", 5, 4}},
       {}},
      {"an if replaced by a switch", Language::Go,
       "package p\n\nfunc f(m map[string]int, k string) int {\n\tif v, ok := m[k]; ok {\n\t\treturn v\n\t}\n"
       "\treturn 0\n}\n",
       "package p\n\nfunc f(m map[string]int, k string) int {\n\tswitch v, ok := m[k]; {\n\tcase ok:\n"
       "\t\treturn v\n\t}\n\treturn 0\n}\n",
       {{"}", 6, 7}},
       {}},
      {"a lambda replaced by an initializer", Language::CPP,
       "int run(Queue& q) {\n  int n = 0;\n  auto step = [&](int k) {\n    n += k;\n    log(k);\n  };\n"
       "  return n;\n}\n",
       "int run(Queue& q) {\n  int n = 0;\n  auto step = Step{\n    .count = 3,\n    .name = \"a\",\n  };\n"
       "  return n;\n}\n",
       {{"}", 6, 6}},
       {}},
      // A bracket among code is part of a changed line: pairing it alone
      // would leave a one-character piece.
      {"a replaced block on one line", Language::Rust,
       "fn f(x: Option<u64>) -> u64 {\n    let v = match x { Some(v) => v, None => 0 };\n    v\n}\n",
       "fn f(x: Option<u64>) -> u64 {\n    let Some(v) = x else { return 0 };\n    v\n}\n",
       {},
       {{"}", 2, 2}}},
  };
  // Swapping the sides shows that the result does not hang on which block is the longer or the
  // older one.
  for (const Case& c : cases)
    for (const bool reversed : {false, true})
      for (const bool with_pass : {false, true}) {
        PassHarness h(c.language, reversed ? c.after : c.before, reversed ? c.before : c.after);
        testing::run_pipeline_without(h, with_pass ? "" : "replaced blocks");
        const std::string name = fmt::format("{}{}{}", c.name, reversed ? ", reversed" : "",
                                             with_pass ? "" : ", without the pass");
        const auto lines = [&](const Bracket& k) {
          return reversed ? std::pair(k.after_line, k.before_line) : std::pair(k.before_line, k.after_line);
        };
        for (const Bracket& k : c.paired) {
          const NodeId t = leaf_on_line(h.before(), h.before_meta(), lines(k).first, k.text);
          const NodeId u = leaf_on_line(h.after(), h.after_meta(), lines(k).second, k.text);
          // Without the step the bracket must not have this partner: a case that the other steps
          // already solve fails here, as it would prove nothing about this one.
          EXPECT_EQ(h.partner(t) == u, with_pass) << name << ": " << k.text << "\n" << h.dump();
        }
        for (const Bracket& k : c.left) {
          const NodeId t = leaf_on_line(h.before(), h.before_meta(), lines(k).first, k.text);
          const NodeId u = leaf_on_line(h.after(), h.after_meta(), lines(k).second, k.text);
          // Partner 0 is a recorded deletion, and in the other direction an insertion. A node with
          // no record at all would not pass.
          EXPECT_EQ(h.partner(t), NodeId{0}) << name;
          EXPECT_EQ(h.diff().after_to_before.get(u), NodeId{0}) << name;
        }
        EXPECT_TRUE(h.violations(true).empty()) << name;
      }
}

// The edit distance sometimes records a statement deleted and one of its
// kind inserted at its place, as when a loop's body was reworked.
TEST(ReplacedBlocks, AStatementReplacedInPlaceKeepsItsShellButNotItsStatements) {
  struct Shell {
    const char* name;
    Language language;
    const char* before;
    const char* after;
    const char* kind;  // the replaced statement
    std::vector<std::string> paired, left;  // leaf texts under it
  };
  // Both sides of a case must have one tree shape, since the test matches nodes by preorder place.
  // The paired g() before the statement, and h() after the loop, stay as the anchors between which
  // one statement took the other's place.
  const Shell cases[] = {
      {"a loop", Language::CPP, "void f() {\n  g();\n  for (;;) {\n    x();\n  }\n  h();\n}\n",
       "void f() {\n  g();\n  for (;;) {\n    y();\n  }\n  h();\n}\n", "for_statement",
       {"for", "(", ";", ";", ")", "{", "}"}, {"x"}},
      {"a condition", Language::Go, "package p\n\nfunc f() {\n\tg()\n\tif a {\n\t\tx()\n\t}\n}\n",
       "package p\n\nfunc f() {\n\tg()\n\tif b {\n\t\ty()\n\t}\n}\n", "if_statement",
       {"if", "{", "}"}, {"a", "x"}},
  };
  for (const Shell& c : cases) {
    PassHarness h(c.language, c.before, c.after);
    testing::pair_by_position(h);
    const NodeId x = h.before_node(c.kind), y = h.after_node(c.kind);
    // In preorder a subtree is one unbroken run, the statement itself first: from up to, but not
    // including, from + size.
    const std::uint32_t from = h.before_meta().preorder_of(x).value();
    const std::uint32_t size = h.before_meta().subtree_sizes.get(x).value();
    for (std::uint32_t p = from; p < from + size; ++p) {
      const NodeId u = h.before_at(p), v = h.after_at(p);
      h.diff().remove_match_mapping(u, v);
      // Taking the pair away is not enough: the step treats a node as unpaired only when its
      // partner is recorded as 0, so both sides need their records.
      h.diff().add_mapping(u, 0, {MappingOrigin::Tag::ResolveForest, 1, MappingKind::Delete});
      h.diff().add_mapping(0, v, {MappingOrigin::Tag::ResolveForest, 1, MappingKind::Insert});
    }
    h.run("replaced blocks");
    EXPECT_EQ(h.partner(x), y) << c.name << "\n" << h.dump();
    for (std::uint32_t p = from; p < from + size; ++p) {
      const code::ASTNodeMetadata& record = h.before_meta().node_metadata.by_preorder(p);
      if (!record.children.empty()) continue;
      const std::string text(record.text);
      // The shell's own tokens and its block's.
      const NodeId parent = h.before_meta().parents.get(h.before_at(p)).value();
      // The depth matters because texts repeat. The ";" of "x();" reads like those of the loop's
      // head, but its parent is a statement inside the block, so it is not part of the shell and
      // is not expected to pair.
      const bool shell = parent == x || h.before_meta().parents.get(parent) == x;
      const auto listed = [&](const std::vector<std::string>& texts) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
      };
      if (shell && listed(c.paired)) {
        // Equal tokens must pair in order. Of the loop's head tokens, counted from 0, the first
        // ";" is 2 and takes 2; the search then starts at 3, so the second takes 3.
        EXPECT_EQ(h.partner(h.before_at(p)), h.after_at(p)) << c.name << ": " << text;
      }
      // Checked at any depth: `a` sits directly under the if statement, `x` inside the block's
      // call.
      if (listed(c.left)) {
        EXPECT_EQ(h.partner(h.before_at(p)), NodeId{0}) << c.name << ": " << text;
      }
    }
    EXPECT_TRUE(h.violations().empty()) << c.name;
  }
}

}  // namespace
}  // namespace diff
