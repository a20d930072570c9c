/*
 * Runs the pass on short Python files with repeated log calls and checks which copies end up
 * together. The cases cover more copies before than after, copies nested in one another, and
 * copies that are already paired or differ in text.
 */
#include "diff/solve_identical_diagnostic_statements.h"

#include <gtest/gtest.h>

#include "testing/pass_harness.h"

namespace diff {
namespace {

using code::Language;

TEST(IdenticalDiagnosticStatements, LaterCopiesTakeTheAfterCopiesInOrder) {
  PassHarness h(Language::Python, "def f():\n    log(x)\n    log(x)\n    log(x)\n",
                "def g():\n    log(x)\n    log(x)\n");
  h.run("identical diagnostic statements");
  const ASTDiff& d = h.diff();
  // Copies are matched from the end of the file: the third with the second, then the second with
  // the first. The first before copy finds its queue empty.
  EXPECT_EQ(d.mappings.at({h.before_node("call", {}, 2), h.after_node("call", {}, 1)}),
            (ASTMapping{MappingOrigin::Tag::HashMatch, 0, MappingKind::Identical}));
  EXPECT_EQ(d.before_to_after.get(h.before_node("call", {}, 1)), h.after_node("call", {}, 0));
  EXPECT_FALSE(d.before_to_after.contains(h.before_node("call", {}, 0)));
  // The argument follows its call, because the descendants are paired along with the statement.
  EXPECT_EQ(d.before_to_after.get(h.before_node("identifier", "x", 2)), h.after_node("identifier", "x", 1));
  EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

TEST(IdenticalDiagnosticStatements, CopiesPairedOnTheWayAreDroppedFromTheirQueue) {
  // The outer call goes first and pairs the inner log with it; the free
  // log then skips that copy and takes the other.
  PassHarness h(Language::Python, "error(log(x))\nlog(x)\n", "log(x)\nerror(log(x))\n");
  h.run("identical diagnostic statements");
  const ASTDiff& d = h.diff();
  // Calls are counted in document order. Before: 0 is error, 1 the log inside it, 2 the free log.
  // After: 0 is the free log, 1 is error, 2 the log inside it.
  EXPECT_EQ(d.before_to_after.get(h.before_node("call", {}, 0)), h.after_node("call", {}, 1));
  EXPECT_EQ(d.before_to_after.get(h.before_node("call", {}, 1)), h.after_node("call", {}, 2));
  EXPECT_EQ(d.before_to_after.get(h.before_node("call", {}, 2)), h.after_node("call", {}, 0));
  EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

TEST(IdenticalDiagnosticStatements, PairedOrDifferentCopiesAreNotUsed) {
  // The first after copy is already paired; the second differs in text.
  PassHarness h(Language::Python, "log(x)\nlog(x)\n", "log(x)\nlog(y)\n");
  // This takes the first log(x) off both sides. What remains is log(x) against log(y), whose
  // hashes differ.
  h.pair_identical(h.before_node("expression_statement"), h.after_node("expression_statement"));
  h.run("identical diagnostic statements");
  EXPECT_FALSE(h.diff().before_to_after.contains(h.before_node("call", {}, 1)));
  EXPECT_FALSE(h.diff().after_to_before.contains(h.after_node("call", {}, 1)));
}

}  // namespace
}  // namespace diff
