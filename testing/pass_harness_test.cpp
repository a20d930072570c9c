/*
 * Tests the harness itself: its dump format, its seeding, its lookups and how it runs steps. Most
 * cases parse a tiny snippet, act on the diff through the harness and compare the dump or the
 * pairings. The expected preorder numbers follow from the grammar's tree, punctuation tokens
 * included, so changing a snippet shifts them.
 */
#include "testing/pass_harness.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "common/thread.h"

namespace diff {
namespace {

using code::Language;

TEST(PassHarness, DumpShowsEveryStateByPreorder) {
  PassHarness h(Language::JSON, "[1, 2]", "[2]");
  // Seeds: the roots matched, 1 deleted, a bare direction entry
  // for the "[" tokens, a 1:2 group of the "2" and the "]" tokens.
  h.diff().add_mapping(h.before_at(0), h.after_at(0), {MappingOrigin::Tag::HashMatch, 0, MappingKind::Match});
  h.diff().add_mapping(h.before_node("number", "1"), 0, {MappingOrigin::Tag::OrphanedLeaves, 1, MappingKind::Delete});
  // Setting one direction alone leaves the after side undecided: before node 2 prints a partner
  // with no mapping, while after node 2 prints a question mark.
  h.diff().before_to_after.set(h.before_node("["), h.after_node("["));
  const NodeId two[] = {h.before_node("number", "2")};
  const NodeId tail[] = {h.after_node("number", "2"), h.after_node("]")};
  // The before node shows only the first of its two partners, after node 3, while after nodes 3
  // and 4 both point back to before node 5. All three lines carry group 0.
  h.diff().add_group(two, tail, {MappingOrigin::labelled("qualified_name"), 2, MappingKind::Match});
  EXPECT_EQ(h.dump(),
            "before\n"
            "0 document -> 0 Match HashMatch 0\n"
            "  1 array -> ?\n"
            "    2 [ \"[\" -> 2 (no mapping)\n"
            "    3 number \"1\" -> - Delete OrphanedLeaves 1\n"
            "    4 , \",\" -> ?\n"
            "    5 number \"2\" -> 3 Match Labelled(qualified_name) 2 group 0\n"
            "    6 ] \"]\" -> ?\n"
            "after\n"
            "0 document -> 0 Match HashMatch 0\n"
            "  1 array -> ?\n"
            "    2 [ \"[\" -> ?\n"
            "    3 number \"2\" -> 5 Match Labelled(qualified_name) 2 group 0\n"
            "    4 ] \"]\" -> 5 Match Labelled(qualified_name) 2 group 0\n");
}

TEST(PassHarness, PairIdenticalSeedsWholeSubtrees) {
  PassHarness h(Language::Python, "f(a, b)\n", "g(a, b)\n");
  h.pair_identical(h.before_node("argument_list"), h.after_node("argument_list"));
  // The list node itself and its five children make six pairs.
  EXPECT_EQ(h.diff().before_to_after.paired_count(), 6u);  // ( a , b )
  EXPECT_EQ(h.diff().mapping_for_node(h.before_node("identifier", "b"))->first, h.after_node("identifier", "b"));
  const auto seeded = h.diff().mappings;
  // The two calls differ only in the callee, f against g, so the refusal comes from a leaf below
  // the roots. The unchanged mappings then show that nothing was written before the whole walk had
  // succeeded.
  EXPECT_THROW(h.pair_identical(h.before_node("call"), h.after_node("call")), std::invalid_argument);
  EXPECT_EQ(h.diff().mappings, seeded);
}

TEST(PassHarness, LookupsAndUnknownStepsThrow) {
  PassHarness h(Language::Python, "a\n", "b\n");
  // The module is 0, the expression statement 1 and the identifier 2, so index 3 is already past
  // the end.
  EXPECT_EQ(h.before_node("identifier", "a"), h.before_at(2));
  EXPECT_THROW(h.before_node("identifier", "b"), std::out_of_range);
  EXPECT_THROW(h.after_node("identifier", {}, 1), std::out_of_range);
  EXPECT_THROW(h.after_at(3), std::out_of_range);
  EXPECT_THROW(h.run("no such step"), std::out_of_range);
}

TEST(PassHarness, StepsRunOnThePipelineThread) {
  PassHarness h(Language::Python, "a\n", "b\n");
  std::string name;
  h.run([&](StepContext& s) {
    name = common::current_thread_name();
    s.diff.add_mapping(s.before_meta.root(), s.after_meta.root(), {});
  });
  // Reading the captured name here relies on run returning only after the step has finished on the
  // other thread.
  EXPECT_EQ(name, "veltrane-diff");
  EXPECT_TRUE(h.diff().before_to_after.is_paired(h.before_at(0)));
}

TEST(PassHarness, PendingStepsShareTheShiftMap) {
  // The same function sits two lines lower in the after text, so it can be matched whole although
  // its position changed.
  PassHarness h(Language::Python, "def f():\n    return 1\n", "x = 0\n\ndef f():\n    return 1\n");
  h.run("hash matching");
  EXPECT_FALSE(h.shifts().empty());
  EXPECT_TRUE(h.diff().before_to_after.is_paired(h.before_node("function_definition")));
  h.run("hash descent");
  EXPECT_TRUE(h.violations().empty());
}

TEST(PassHarness, SwitchedOffStepsAreSkipped) {
  // The step has no body because only its switch is examined; it must not be run.
  const Step gated{"gated", Phase::Finish, &DiffConfig::moved_subtrees, nullptr};
  DiffConfig config;
  EXPECT_TRUE(gated.enabled(config));
  config.moved_subtrees = false;
  EXPECT_FALSE(gated.enabled(config));
  EXPECT_TRUE(find_step("unresolved nodes")->enabled(DiffConfig{false, false, false, false}));
}

}  // namespace
}  // namespace diff
