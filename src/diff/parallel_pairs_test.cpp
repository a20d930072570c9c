/*
 * Checks the batch runner at two levels. One test diffs whole generated sources under different
 * worker limits and compares the results, while the others call the batch functions directly on
 * hand-picked pairs with small steps. Both levels depend on the process-wide worker limit, which
 * is set for a scope and must be in place before the diff or batch starts. The direct runs read
 * the outcome from the harness's diff, which changes only when the whole batch is accepted.
 */
#include "diff/parallel_pairs.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "code/code.h"
#include "diff/diff.h"
#include "testing/pass_harness.h"

namespace diff::parallel_pairs {
namespace {

using code::Language;

// Holds the worker limit for one scope. The destructor stores 0, which worker_limit() reads as
// "use the core count", so an enclosing Limit is not restored when an inner one ends.
struct Limit {
  explicit Limit(std::size_t n) { set_worker_limit(n); }
  ~Limit() { set_worker_limit(0); }
};

// Functions side by side, every other one rewritten in the after text.
std::string module(bool edited) {
  std::string out;
  for (int f = 0; f < 48; ++f) {
    out += fmt::format("int function_{}(int a, int b) {{\n", f);
    for (int s = 0; s < 12; ++s) {
      if (edited && f % 2 == 1) out += fmt::format("  if (b > {}) b = helper_{}(a, b) * {};\n", s, f, s + 2);
      else out += fmt::format("  a = step_{}(b, {});\n", f, s);
    }
    out += "  return a;\n}\n";
  }
  return out;
}

// Classes hold their methods, so the named declarations nest.
std::string classes(bool edited) {
  std::string out;
  for (int c = 0; c < 12; ++c) {
    out += fmt::format("class C{}:\n", c);
    for (int m = 0; m < 3; ++m) {
      out += fmt::format("    def m{}(self, x):\n", m);
      // The condition groups as (edited && (c + m) % 2). In class 1, m0 gives 1 % 2 = 1 and is
      // rewritten, while m1 gives 2 % 2 = 0 and keeps its body, so changed and unchanged methods
      // alternate within a class.
      out += edited && (c + m) % 2 ? fmt::format("        return helper(x, {})\n", c * m)
                                   : fmt::format("        y = x + {}\n        return y\n", m);
    }
  }
  return out;
}

struct State {
  std::vector<std::pair<code::NodePair, ASTMapping>> mappings;
  std::vector<NodeGroup> groups;
};

// The diff in document order, with preorder positions in place of ids.
State state_of(const Diff& d, const code::Code& before, const code::Code& after) {
  const auto& bm = *before.metadata.ast;
  const auto& am = *after.metadata.ast;
  const auto pos = [](const code::ASTMetadata& m, NodeId id) -> NodeId {
    // Positions are shifted by one because the root sits at preorder 0, and 0 must keep meaning
    // "no node". An id without a preorder record would be dereferenced as an empty optional here.
    return id ? *m.preorder_of(id) + 1 : 0;
  };
  State s;
  for (const auto& [pair, mapping] : d.ast->mappings)
    s.mappings.push_back({{pos(bm, pair.first), pos(am, pair.second)}, mapping});
  // Sorting takes the mapping table's iteration order out of the comparison. The groups below are
  // left in their stored order, so a batch applied out of order would show up there.
  std::ranges::sort(s.mappings, {}, &std::pair<code::NodePair, ASTMapping>::first);
  for (const NodeGroup& g : d.ast->groups) {
    NodeGroup p;
    for (NodeId b : g.before) p.before.push_back(pos(bm, b));
    for (NodeId a : g.after) p.after.push_back(pos(am, a));
    s.groups.push_back(std::move(p));
  }
  return s;
}

TEST(ParallelPairs, OneWorkerAndManyGiveTheSameDiff) {
  struct Case {
    const char* name;
    Language language;
    std::string before, after;
  };
  const Case cases[] = {
      {"functions side by side", Language::C, module(false), module(true)},
      {"nested declarations", Language::Python, classes(false), classes(true)},
  };
  for (const Case& c : cases) {
    const code::Code before = code::Code::from_string(c.before, c.language);
    const code::Code after = code::Code::from_string(c.after, c.language);
    const auto run_with = [&](std::size_t workers) {
      // The limit lasts until the State has been built. With 1, run() finds fewer than two workers
      // and returns false, so the caller does the pairs in sequence.
      Limit limit(workers);
      return state_of(Diff::from_code_with_config(before, after, {}), before, after);
    };
    const State one = run_with(1);
    const State many = run_with(8);
    // A second threaded run catches results that depend on how the workers happened to be
    // scheduled.
    const State again = run_with(8);
    EXPECT_EQ(one.mappings, many.mappings) << c.name;
    EXPECT_EQ(one.groups, many.groups) << c.name;
    EXPECT_EQ(many.mappings, again.mappings) << c.name;
    // Two empty results would also compare equal, so this makes sure something was matched.
    EXPECT_FALSE(one.mappings.empty()) << c.name;
  }
}

TEST(ParallelPairs, NestedSubtreesAreNotDisjoint) {
  PassHarness h(Language::C, "int f(void) { a(); }\nint g(void) { b(); }\n", "int f(void) { a(); }\n");
  const code::ASTMetadata& m = h.before_meta();
  const NodeId f = h.before_node("function_definition");
  const NodeId g = h.before_node("function_definition", std::nullopt, 1);
  // Siblings may touch: a span's end is exclusive, so g starting exactly where f ends is not an
  // overlap.
  EXPECT_TRUE(disjoint_subtrees(std::vector<NodeId>{f, g}, m));
  EXPECT_FALSE(disjoint_subtrees(std::vector<NodeId>{g, h.before_node("call_expression", std::nullopt, 1)}, m));
  // A repeated node counts as nested, since both spans start at the same position, before the
  // first one ends.
  EXPECT_FALSE(disjoint_subtrees(std::vector<NodeId>{f, f}, m));
}

// Eight equal functions on both sides, each paired with its partner;
// bodies large enough that the batch is worth threads.
struct EightFunctions {
  static std::string text() {
    std::string out;
    for (int f = 0; f < 8; ++f)
      out += fmt::format("int f{}(int a) {{ a = a + {}; a = a * a; a = a - 1; a = a / 2; return a; }}\n", f, f);
    return out;
  }
  EightFunctions() : h(Language::C, text(), text()) {
    for (std::uint32_t i = 0; i < 8; ++i)
      pairs.push_back({h.before_node("function_definition", std::nullopt, i),
                       h.after_node("function_definition", std::nullopt, i)});
  }
  // Fixed, so the outcome does not hang on the machine's core count. The work must also suffice:
  // two workers need 4,000 node pairs, so with eight equal functions each needs at least 23 nodes
  // (8 * 23 * 23 = 4,232).
  Limit limit{4};
  PassHarness h;
  std::vector<Pair> pairs;
};

TEST(ParallelPairs, AStepReachingOutsideItsPairLeavesTheDiffAlone) {
  EightFunctions eight;
  PassHarness& h = eight.h;
  const std::vector<Pair>& pairs = eight.pairs;
  const NodeId before_root = h.before_at(0), after_root = h.after_at(0);
  const auto pair_roots_too = [&](const Pair& p, ASTDiff& d) {
    d.add_mapping(p.before, p.after, {MappingOrigin::Tag::Labelled, 0, MappingKind::Identical});
    // The root lies outside pair 5's span, so that one journal is not confined and the whole batch
    // is refused, including the seven pairs that kept to their own subtrees.
    if (p.before == pairs[5].before) d.add_mapping(before_root, after_root, {});
  };
  EXPECT_FALSE(run(pairs, h.before_meta(), h.after_meta(), pair_roots_too, h.diff()));
  EXPECT_TRUE(h.diff().mappings.empty());

  const auto pair_only = [](const Pair& p, ASTDiff& d) {
    d.add_mapping(p.before, p.after, {MappingOrigin::Tag::Labelled, 0, MappingKind::Identical});
  };
  // The same pairs and diff are now accepted, which shows that the refusal above came from the
  // step and not from the batch's size or its subtrees.
  EXPECT_TRUE(run(pairs, h.before_meta(), h.after_meta(), pair_only, h.diff()));
  EXPECT_EQ(h.diff().mappings.size(), pairs.size());
  EXPECT_EQ(h.diff().before_to_after.get(pairs[7].before), pairs[7].after);
}

TEST(ParallelPairs, WorkersSeeTheDiffAsItStandsAndTheirOwnChanges) {
  EightFunctions eight;
  PassHarness& h = eight.h;
  const std::vector<Pair>& pairs = eight.pairs;
  // Mapped before the batch, inside the third pair.
  const NodeId ret_b = h.before_node("return_statement", std::nullopt, 2);
  const NodeId ret_a = h.after_node("return_statement", std::nullopt, 2);
  const ASTMapping earlier{MappingOrigin::Tag::HashMatch, 0, MappingKind::Identical};
  h.diff().add_mapping(ret_b, ret_a, earlier);
  const ASTMapping moved{MappingOrigin::Tag::Labelled, 4, MappingKind::Match};
  const auto step = [&](const Pair& p, ASTDiff& d) {
    if (p.before != pairs[2].before) {
      d.add_mapping(p.before, p.after, {MappingOrigin::Tag::Labelled, 0, MappingKind::Update});
      return;
    }
    // Read through the overlay: the mapping was added to the underlying diff before the batch, and
    // this pair has not changed it yet.
    const bool saw = d.before_to_after.get(ret_b) == ret_a && d.has_mapping({ret_b, ret_a});
    d.add_mapping(p.before, p.after,
                  {MappingOrigin::Tag::Labelled, 0, saw ? MappingKind::Identical : MappingKind::Update});
    if (!saw) return;
    // Removes the mapping in the overlay only. Other workers still read the underlying diff, which
    // stays untouched until the journals are replayed.
    d.remove_match_mapping(ret_b, ret_a);
    EXPECT_FALSE(d.has_mapping({ret_b, ret_a}));
    EXPECT_FALSE(d.before_to_after.contains(ret_b));
    d.add_mapping(ret_b, ret_a, moved);
    EXPECT_EQ(d.mapping_for_node(ret_a), (std::pair<NodeId, ASTMapping>{ret_b, moved}));
  };
  // The lookups below dereference their results, so the test has to stop here if the batch was
  // refused.
  ASSERT_TRUE(run(pairs, h.before_meta(), h.after_meta(), step, h.diff()));
  for (std::size_t i = 0; i < pairs.size(); ++i)
    EXPECT_EQ(h.diff().find_mapping({pairs[i].before, pairs[i].after})->kind,
              i == 2 ? MappingKind::Identical : MappingKind::Update)
        << i;
  // The replay must carry out the removal and then the new mapping, in that order, for the later
  // value to replace the earlier one.
  EXPECT_EQ(h.diff().mappings.at({ret_b, ret_a}), moved);
}

}  // namespace
}  // namespace diff::parallel_pairs
