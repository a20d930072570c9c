/*
 * Checks the pipeline from the outside in: first the thread helper that both phases run on, then
 * whole and split diffs of small sources, then the step table and its invariant checker. The split
 * tests call the pending phase, inspect its counts and config, and in one case move the result
 * into the finish phase, which consumes it. The sources are locals that outlive the diffs, because
 * a pending diff holds references to them and the node cache points into their trees.
 */
#include "diff/diff.h"

#include <pthread.h>

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "common/panic.h"
#include "common/thread.h"
#include "testing/pass_harness.h"

namespace diff {
namespace {

// Asks the running thread for its real attributes instead of trusting the requested size. A failed
// query gives 0, which makes the size check of the caller fail.
std::size_t current_stack_size() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  std::size_t size = 0;
  pthread_attr_getstacksize(&attr, &size);
  pthread_attr_destroy(&attr);
  return size;
}

TEST(OnPipelineStack, RunsOnANamedThreadWithTheLargeStack) {
  const pthread_t caller = pthread_self();
  struct Seen {
    std::string name;
    std::size_t stack;
    bool flag;
    bool other_thread;
  };
  // The facts are gathered inside the job and returned by value, because the thread has ended by
  // the time the expectations run.
  Seen seen = on_pipeline_stack([&] {
    return Seen{common::current_thread_name(), current_stack_size(), ON_PIPELINE_STACK,
                !pthread_equal(pthread_self(), caller)};
  });
  EXPECT_EQ(seen.name, "veltrane-diff");
  // At least 268435456 bytes; a larger stack than requested is accepted.
  EXPECT_GE(seen.stack, std::size_t{256} << 20);
  EXPECT_TRUE(seen.flag);
  EXPECT_TRUE(seen.other_thread);
  EXPECT_FALSE(ON_PIPELINE_STACK);  // the caller's own flag is untouched
}

// The inner call must see the flag set by the outer one and run the job directly. A second thread
// would have another pthread id and turn `same` false.
TEST(OnPipelineStack, NestedCallRunsInline) {
  int depth = 0;
  const bool same = on_pipeline_stack([&] {
    const pthread_t outer = pthread_self();
    return on_pipeline_stack([&] {
      ++depth;  // borrows from the caller's stack
      return static_cast<bool>(pthread_equal(pthread_self(), outer));
    });
  });
  EXPECT_TRUE(same);
  EXPECT_EQ(depth, 1);
}

// Covers an ordinary exception and a panic. The first job returns int and the second void, so
// rethrowing is tested both with and without a result to hand back.
TEST(OnPipelineStack, FailuresReachTheCallerWithTheirMessage) {
  try {
    on_pipeline_stack([]() -> int { throw std::runtime_error("grammar exploded"); });
    // FAIL returns from the test, so it is reached only when the call came back normally.
    FAIL() << "nothing thrown";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "grammar exploded");
  }
  try {
    on_pipeline_stack([] { common::panic("pass broke an invariant"); });
    FAIL() << "nothing thrown";
  } catch (const common::Panic& p) {
    EXPECT_EQ(p.message(), "pass broke an invariant");
  }
}

// Runs the same diff once from an ordinary thread and once inside a pipeline job, and compares the
// dumps, so the result may not depend on where the phases ran.
TEST(Pipeline, NestedWholeDiffStartsNoThreadAndMatchesAFreshOne) {
  const code::Code before = code::Code::from_string("def f(x):\n    return x + 1\n", code::Language::Python);
  const code::Code after = code::Code::from_string("def g(y):\n    return 2\n", code::Language::Python);
  const Diff fresh = Diff::from_code_with_config(before, after, {});
  struct Nested {
    Diff diff;
    bool same_thread;
  };
  Nested nested = on_pipeline_stack([&] {
    const pthread_t outer = pthread_self();
    Diff d = Diff::from_code_with_config(before, after, {});
    return Nested{std::move(d), static_cast<bool>(pthread_equal(pthread_self(), outer))};
  });
  EXPECT_TRUE(nested.same_thread);
  // Both optionals must be set before the dumps below dereference them.
  ASSERT_TRUE(fresh.ast && nested.diff.ast);
  EXPECT_EQ(dump_diff(*nested.diff.ast, before, after), dump_diff(*fresh.ast, before, after));
}

// With no syntax tree there are no nodes to match, yet the finish phase must still set `ast` and
// carry the language over.
TEST(Pipeline, SidesWithoutTreesGiveAnEmptyButCompleteDiff) {
  const code::Code before = code::Code::from_string("one\ntwo\n", code::Language::MarkDown);
  const code::Code after = code::Code::from_string("one\n", code::Language::MarkDown);
  ASSERT_FALSE(before.tree);
  PendingDiff pending = Diff::pending_with_config(before, after, {});
  EXPECT_TRUE(pending.diff.mappings.empty());
  EXPECT_EQ(pending.unmatched_before, 0u);
  EXPECT_EQ(pending.unmatched_after, 0u);
  // The move gives the pending diff away, so its fields are checked beforehand.
  const Diff done = PendingDiff::finish(std::move(pending));
  ASSERT_TRUE(done.ast);
  EXPECT_TRUE(done.ast->mappings.empty());
  EXPECT_EQ(done.language, code::Language::MarkDown);
}

TEST(Pipeline, UnmatchedCountsAgainstAnEmptySide) {
  const code::Code none = code::Code::from_string("", code::Language::Unknown);
  const code::Code file = code::Code::from_string("x = [1, 2]\n", code::Language::Python);
  ASSERT_TRUE(file.tree);
  // Counted from a cache of the file alone, as an independent yardstick for the pending phase.
  const std::size_t nodes = NodeCache::cache_for(file).size();
  PendingDiff forward = Diff::pending_with_config(none, file, {});
  EXPECT_EQ(forward.unmatched_before, 0u);
  // Equality means the pending phase recorded no node of the lone file: insertions and deletions
  // are left to the finish phase.
  EXPECT_EQ(forward.unmatched_after, nodes);
  PendingDiff backward = Diff::pending_with_config(file, none, {});
  EXPECT_EQ(backward.unmatched_before, nodes);
  EXPECT_EQ(backward.unmatched_after, 0u);
  // The switches travel with the pending diff, since the finish phase receives no other config.
  EXPECT_EQ(backward.config.mutual_ancestors, true);
}

// The sides are parsed separately, so the match has to come from equal content and not from
// sharing one tree.
TEST(Pipeline, IdenticalFilesLeaveNothingUnmatched) {
  const code::Code before = code::Code::from_string("for i in range(3):\n    print(i)\n", code::Language::Python);
  const code::Code after = code::Code::from_string("for i in range(3):\n    print(i)\n", code::Language::Python);
  PendingDiff pending = Diff::pending_with_config(before, after, {});
  EXPECT_EQ(pending.unmatched_before, 0u);
  EXPECT_EQ(pending.unmatched_after, 0u);
  // Looked up by the before root, the entry yields the after root as `first` and the mapping as
  // `second`.
  const auto roots = pending.diff.mapping_for_node(code::node_id(before.tree.root_node()));
  ASSERT_TRUE(roots);
  EXPECT_EQ(roots->first, code::node_id(after.tree.root_node()));
  EXPECT_EQ(roots->second.origin, MappingOrigin::Tag::HashMatch);
}

// The bound is exclusive and the larger side decides: 5000 on both sides is not large, while 5001
// on either side alone is.
TEST(Pipeline, LargeResidualIsAboveFiveThousand) {
  const code::Code code;
  struct Case {
    std::uint64_t before, after;
    bool large;
  };
  for (Case c : {Case{5000, 5000, false}, Case{5001, 0, true}, Case{0, 5001, true}, Case{0, 0, false}}) {
    // Filled in field order (diff, both Codes, cache, two counts, config), so the counts are set
    // directly and no phase runs.
    PendingDiff pending{{}, code, code, {}, c.before, c.after, {}};
    EXPECT_EQ(pending.large_residual(), c.large) << c.before << " " << c.after;
  }
}

TEST(Pipeline, LanguageIsTheBeforeSidesAndUnknownWithoutOne) {
  code::Code unnamed;  // no language at all
  const code::Code python = code::Code::from_string("pass\n", code::Language::Python);
  EXPECT_EQ(Diff::from_code_with_config(unnamed, python, {}).language, code::Language::Unknown);
  EXPECT_EQ(Diff::from_code_with_config(python, unnamed, {}).language, code::Language::Python);
}

// Turning the gates off removes only the optional steps; those without a gate must still record
// each node, paired or not.
TEST(Pipeline, EveryNodeIsDecidedWithAllSwitchesOff) {
  const code::Code before = code::Code::from_string("int a = 1;\n", code::Language::C);
  const code::Code after = code::Code::from_string("long b = 2;\n", code::Language::C);
  const Diff done = Diff::from_code_with_config(before, after, DiffConfig{false, false, false, false});
  ASSERT_TRUE(done.ast);
  // Builds a second cache from the same Codes, so the expected counts do not come from the diff
  // under test.
  const NodeCache cache = NodeCache::build(before, after);
  EXPECT_EQ(done.ast->before_to_after.node_count(), cache.before.size());
  EXPECT_EQ(done.ast->after_to_before.node_count(), cache.after.size());
}

TEST(PipelineSteps, NamesAreUniqueAndPendingStepsComeFirst) {
  bool finishing = false;
  for (const Step& step : pipeline_steps()) {
    // Comparing addresses exposes duplicates: two steps of one name would get the same lookup
    // result, which cannot equal both entries.
    EXPECT_EQ(find_step(step.name), &step) << step.name;
    // Latches at the first finish step, so a pending step after it fails the next line.
    if (step.phase == Phase::Finish) finishing = true;
    EXPECT_FALSE(finishing && step.phase == Phase::Pending) << step.name;
  }
  ASSERT_NE(find_step("unresolved nodes"), nullptr);
  EXPECT_EQ(find_step("no such step"), nullptr);
}

TEST(PipelineSteps, CheckerNamesTheStepThatBrokeTheRecord) {
  PassHarness h(code::Code::from_string("a\n", code::Language::Python),
                code::Code::from_string("b\n", code::Language::Python));
  // The run pointer can stay null because the checker is called directly and the step is not
  // executed.
  const Step bad{"bad step", Phase::Finish, nullptr, nullptr};
  h.diff().before_to_after.set(h.before_at(0), h.after_at(0));  // no mapping, no back-link
  // The context refers to the harness's diff, so replacing that record further down is visible
  // through it without building a new context.
  StepContext context{h.before(), h.after(), h.cache(), h.before_meta(), h.after_meta(), h.config(), h.diff()};
  try {
    check_step(bad, context);
    FAIL() << "no panic";
  } catch (const common::Panic& p) {
    EXPECT_NE(p.message().find("after step \"bad step\""), std::string::npos) << p.message();
    EXPECT_NE(p.message().find("without a mapping"), std::string::npos) << p.message();
  }
  // Undecided nodes are only a fault from the final sweep on.
  h.diff() = ASTDiff{};
  // The same empty record passes under one step and panics under the other; only the step differs.
  EXPECT_NO_THROW(check_step(bad, context));
  EXPECT_THROW(check_step(*find_step("unresolved nodes"), context), common::Panic);
}

}  // namespace
}  // namespace diff
