/*
 * Tests the engine from two sides: randomised runs compare each real delta cell with a separate
 * oracle distance, and small hand-worked forests pin down the indexer, rename costs, strategy, key
 * roots and tracing. The usual path is from a Tree through AptedIndexer::build and
 * fill_subtree_costs into an EngineCtx, and then to run_apted or compute_strategy; the
 * compute_delta tests go through the public entry point instead. Expected numbers are preorder
 * indexes in which 0 is the virtual root, so the first real node is 1.
 */
#include "diff/apted/engine.h"

#include <gtest/gtest.h>

#include <random>

#include "diff/apted/apted_test_util.h"
#include "diff/apted/oracle_test_util.h"

namespace diff::apted::engine {
namespace {

using testing::leaf;
using testing::node;
using testing::Tree;

// Owns everything one engine run refers to, since EngineCtx stores references to both indexes and
// the mask. Keep an instance where it was built: after a move, ctx would still refer to the
// members of the old object.
struct EngineRun {
  EngineRun(const Tree& before, const Tree& after, std::vector<NodeId> before_roots,
            std::vector<NodeId> after_roots, std::uint32_t mask = 0)
      : mask_(mask),
        before_index(AptedIndexer::build(before.meta, before_roots, before_to_after)),
        after_index(AptedIndexer::build(after.meta, after_roots, after_to_before)) {
    // build leaves the subtree costs at zero, so they are filled here, before the context is made
    // and a run can read them.
    before_index.fill_subtree_costs(before.meta);
    after_index.fill_subtree_costs(after.meta);
    ctx = std::make_unique<EngineCtx>(before_index, after_index, before.meta, after.meta, mask_,
                                      nullptr);
  }
  // Members are initialised in declaration order, so the maps have to stand above the indexes,
  // whose build calls read them. They stay empty, which keeps all the given roots in.
  DirectionMap before_to_after, after_to_before;
  // The context refers to this member; a reference to the constructor's by-value parameter would
  // dangle once the constructor returned.
  std::uint32_t mask_;
  AptedIndexer before_index, after_index;
  // Declared last so that it is destroyed before the indexes and the mask it refers to.
  std::unique_ptr<EngineCtx> ctx;
};

// Every delta cell of real nodes against the oracle, under the rename costs
// the context holds.
void expect_matches_oracle(const Tree& before, const Tree& after, EngineRun& run,
                           const DeltaMatrix& delta, const std::string& label) {
  auto f = testing::PostorderForest::of(before.meta, before.tops());
  auto g = testing::PostorderForest::of(after.meta, after.tops());
  auto pre_b = [&](NodeId id) { return before.record(id).preorder_index; };
  auto pre_a = [&](NodeId id) { return after.record(id).preorder_index; };
  // Engine preorder equals the tree's preorder here: the forest is the
  // document's whole set of children.
  testing::ForestDistance oracle(f, g, [&](NodeId b, NodeId a) {
    // The oracle reads the same matrix as the engine, so costs overwritten by a test apply to both
    // sides.
    return static_cast<std::int64_t>(run.ctx->ren_costs.at(pre_b(b), pre_a(a)));
  });
  for (int x = 0; x < f.size(); ++x) {
    for (int y = 0; y < g.size(); ++y) {
      // The oracle counts nodes in postorder and delta in preorder, so each position goes through
      // its node id. For a call with leaves a and b, oracle positions 0, 1, 2 are delta indexes 2,
      // 3, 1.
      std::int64_t cell = delta.at(pre_b(f.ids[x]), pre_a(g.ids[y]));
      // A negative cell is one the engine left unset, which stands for 0. The assertion leaves
      // only this helper, so callers have to check for a fatal failure themselves.
      ASSERT_EQ(cell < 0 ? 0 : cell, oracle.children(x, y))
          << label << " cell " << pre_b(f.ids[x]) << "," << pre_a(g.ids[y]);
    }
  }
}

struct OracleCase {
  const char* name;
  bool random_renames;
  bool inner_paths;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const OracleCase& c, std::ostream* os) { *os << c.name; }

class OracleAgreement : public ::testing::TestWithParam<OracleCase> {};

TEST_P(OracleAgreement, EveryCellOfRandomForests) {
  const OracleCase& param = GetParam();
  // Gives each parameter set a fixed seed of its own, 17 to 20, so a failing case number can be
  // reproduced.
  std::mt19937 rng(param.random_renames * 2 + param.inner_paths + 17);
  const int kCases = 1500;
  int with_spf_a = 0;
  for (int i = 0; i < kCases; ++i) {
    Tree before(testing::random_forest(rng, 4, 25), 1'000);
    Tree after(testing::random_forest(rng, 4, 25), 100'000);
    EngineRun run(before, after, before.tops(), after.tops(),
                  diff::nodes::language_operator_family_mask(code::Language::C));
    run.ctx->inner_paths = param.inner_paths;
    // Overwrites the costs before run_apted, which fills the transposed copy from them. Both loops
    // start at 1 to keep the virtual roots' costs. The values run from 0 to 4, so some renames
    // cost more than the 2 of a delete plus an insert.
    if (param.random_renames) {
      for (Index v = 1; v < run.before_index.node_count; ++v)
        for (Index w = 1; w < run.after_index.node_count; ++w)
          run.ctx->ren_costs.at(v, w) = rng() % 5;
    }
    DeltaMatrix delta = run_apted(*run.ctx);
    if (run.ctx->stats.spf_a_calls > 0) ++with_spf_a;
    expect_matches_oracle(before, after, run, delta, "case " + std::to_string(i));
    // Stops at the first bad forest pair; without this the loop would go on and report a failure
    // for each later mismatch.
    if (::testing::Test::HasFatalFailure()) return;
  }
  // Guards against a hollow pass: with inner paths on, more than 300 of the 1500 cases must have
  // reached spf_a, and with them off none may.
  if (param.inner_paths) {
    EXPECT_GT(with_spf_a, kCases / 5) << "inner paths ran in " << with_spf_a << " cases";
  } else {
    EXPECT_EQ(with_spf_a, 0);
  }
}

// The last argument turns each name into the test's suffix, so names must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Engine, OracleAgreement,
                         ::testing::Values(OracleCase{"UnitLeftRight", false, false},
                                           OracleCase{"UnitAllPaths", false, true},
                                           OracleCase{"RandomLeftRight", true, false},
                                           OracleCase{"RandomAllPaths", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace diff::apted::engine

namespace diff::apted::engine {
namespace {

using testing::leaf;
using testing::node;
using testing::Outline;
using testing::Tree;

Outline chain3() { return node("call", {node("block", {leaf("identifier", "c")})}); }
Outline cherry() { return node("call", {leaf("identifier", "a"), leaf("identifier", "b")}); }

TEST(AptedIndexer, SingleLeafForest) {
  Tree t({leaf("identifier", "x")}, 10);
  AptedIndexer ix = AptedIndexer::build(t.meta, t.tops(), DirectionMap());
  EXPECT_EQ(ix.node_count, 2u);
  EXPECT_EQ(ix.sizes[0], 2u);
  EXPECT_EQ(ix.nodes[0], 0u);
  EXPECT_EQ(ix.nodes[1], t.id(1));
  EXPECT_EQ(ix.parents[0], kNoIndex);
  // The single leaf is both the first and the last child of the virtual root, so it counts on both
  // sides.
  EXPECT_EQ(ix.leftmost_leaf_children, 1u);
  EXPECT_EQ(ix.rightmost_leaf_children, 1u);
}

TEST(AptedIndexer, RootsJoinUnderTheVirtualRoot) {
  Tree t({cherry(), leaf("identifier", "z")}, 10);
  auto roots = t.tops();
  AptedIndexer ix = AptedIndexer::build(t.meta, roots, DirectionMap());
  // Preorder is 0 virtual root, 1 call, 2 a, 3 b, 4 z, so the second root sits at 4, after the
  // cherry's three nodes.
  ASSERT_EQ(ix.children[0], (std::vector<Index>{1, 4}));
  EXPECT_EQ(ix.nodes[4], roots[1]);
  EXPECT_TRUE(ix.is_leftmost_child[1]);
  EXPECT_FALSE(ix.is_rightmost_child[1]);
  EXPECT_TRUE(ix.is_rightmost_child[4]);
  EXPECT_FALSE(ix.is_leftmost_child[0] || ix.is_rightmost_child[0]);
  // Orders agree with each other on this small forest.
  EXPECT_EQ(ix.pre_to_post, (std::vector<Index>{4, 2, 0, 1, 3}));
  // Indexed and valued in postorder, which is a, b, call, z, root: the call at 2 and the root at 4
  // both start at leaf 0.
  EXPECT_EQ(ix.post_leftmost_leaf, (std::vector<Index>{0, 1, 0, 3, 0}));
  // By preorder index: leaf 3 follows leaf 2, and leaf 4 follows leaf 3.
  EXPECT_EQ(ix.prev_leaf, (std::vector<Index>{kNoIndex, kNoIndex, kNoIndex, 2, 3}));
  for (Index v = 0; v < ix.node_count; ++v) {
    // Right-to-left preorder is postorder reversed. The call has postorder 2 of 5 nodes, so it
    // comes at 5 - 1 - 2 = 2, after the root and z.
    EXPECT_EQ(ix.pre_to_rev_pre[v], ix.node_count - 1 - ix.pre_to_post[v]);
    EXPECT_EQ(ix.rev_pre_to_pre[ix.pre_to_rev_pre[v]], v);
  }
  ix.fill_subtree_costs(t.meta);
  // Four real nodes at cost 1 each; the virtual root adds nothing.
  EXPECT_EQ(ix.delete_sum[0], 4u);
  EXPECT_EQ(ix.insert_sum[1], 3u);
}

TEST(AptedIndexer, MappedRootsAndNodesStayOut) {
  Tree t({cherry(), leaf("identifier", "z")}, 10);
  auto roots = t.tops();
  DirectionMap side;
  // Being present in the map is what excludes a root, even with 0 as its partner. The cherry's
  // leaves go with it, leaving the virtual root and z.
  side.set(roots[0], 0);
  AptedIndexer ix = AptedIndexer::build(t.meta, roots, side);
  EXPECT_EQ(ix.node_count, 2u);
  EXPECT_EQ(ix.children[0], (std::vector<Index>{1}));
  EXPECT_EQ(ix.nodes[1], roots[1]);

  DirectionMap inner;
  inner.set(t.id(2), 99);  // the cherry's first leaf
  AptedIndexer pruned = AptedIndexer::build(t.meta, roots, inner);
  // Pruning also works below a root, and later nodes move up: leaf b goes from preorder 3 to 2.
  EXPECT_EQ(pruned.node_count, 4u);
  EXPECT_EQ(pruned.children[1], (std::vector<Index>{2}));
  EXPECT_EQ(pruned.nodes[2], t.id(3));
}

TEST(AptedIndexer, ChainSums) {
  Tree t({chain3()}, 10);
  AptedIndexer ix = AptedIndexer::build(t.meta, t.tops(), DirectionMap());
  EXPECT_EQ(std::vector<Index>(ix.sizes.begin() + 1, ix.sizes.end()),
            (std::vector<Index>{3, 2, 1}));
  // Nothing branches off a path down a chain, so the left, right and inner sums all equal the
  // subtree size.
  EXPECT_EQ(std::vector<Index>(ix.left_keyroot_sum.begin() + 1, ix.left_keyroot_sum.end()),
            (std::vector<Index>{3, 2, 1}));
  EXPECT_EQ(std::vector<Index>(ix.right_keyroot_sum.begin() + 1, ix.right_keyroot_sum.end()),
            (std::vector<Index>{3, 2, 1}));
  EXPECT_EQ(std::vector<Index>(ix.inner_path_cost.begin() + 1, ix.inner_path_cost.end()),
            (std::vector<Index>{3, 2, 1}));
}

TEST(EngineCtx, VirtualRootsRenameIntoNothingReal) {
  Tree b({cherry()}, 10), a({leaf("identifier", "a")}, 1000);
  std::uint32_t mask = 0;
  AptedIndexer bi = AptedIndexer::build(b.meta, b.tops(), DirectionMap());
  AptedIndexer ai = AptedIndexer::build(a.meta, a.tops(), DirectionMap());
  EngineCtx ctx(bi, ai, b.meta, a.meta, mask, nullptr);
  // The virtual roots match each other for free, while 1e9 exceeds any real edit cost here and
  // keeps them from pairing with real nodes.
  EXPECT_EQ(ctx.ren_costs.at(0, 0), 0u);
  EXPECT_EQ(ctx.ren_costs.at(0, 1), 1'000'000'000u);
  EXPECT_EQ(ctx.ren_costs.at(1, 0), 1'000'000'000u);
  EXPECT_EQ(ctx.ren_costs.at(2, 1), 0u);  // same leaf
  EXPECT_EQ(ctx.ren_costs.at(3, 1), 1u);  // same kind, other text
  // Index 0 has no node behind it, so code that reads labels must expect null there.
  EXPECT_EQ(ctx.before_labels[0], nullptr);
  EXPECT_EQ(ctx.before_ren_keys[0], common::RenKey::virtual_root());
  EXPECT_EQ(ctx.before_ren_keys[0].marker_class, 2);
}

TEST(EngineCtx, ContainmentRaisesRenames) {
  Tree b({cherry()}, 10), a({cherry(), cherry()}, 1000);
  std::uint32_t mask = 0;
  common::resolve::ContainmentCtx containment;
  containment.before_parents = &b.meta.parents;
  containment.after_parents = &a.meta.parents;
  containment.before_tree = &b.meta;
  containment.after_tree = &a.meta;
  // Something below the before cherry went into the second after cherry.
  containment.before_targets[b.id(1)] = {a.id(6)};
  AptedIndexer bi = AptedIndexer::build(b.meta, b.tops(), DirectionMap());
  AptedIndexer ai = AptedIndexer::build(a.meta, a.tops(), DirectionMap());
  EngineCtx ctx(bi, ai, b.meta, a.meta, mask, &containment);
  // The target, after node 6, lies in the cherry rooted at 4 and not in the one at 1. The rename
  // to 1 therefore rises from 0 to 3, while the equal cherry at 4 stays free.
  EXPECT_EQ(ctx.ren_costs.at(1, 1), 3u);
  EXPECT_EQ(ctx.ren_costs.at(1, 4), 0u);
  EXPECT_EQ(ctx.ren_costs.at(2, 2), 0u);  // leaves carry no targets
}

TEST(ComputeDelta, TinyForests) {
  struct Case {
    const char* name;
    std::vector<Outline> before, after;
    std::vector<std::uint64_t> cells;  // row-major
    std::size_t cols;
  };
  // A cell compares the children of two nodes. In the five-node case the leaf has none, so the
  // outer call costs 4 inserts, the inner call 2, and the three leaves 0, which is reported as
  // kUnset.
  const Case cases[] = {
      // The prefilled 0 of two leaves is not copied out.
      {"two leaves", {leaf("identifier", "a")}, {leaf("identifier", "b")}, {kUnset}, 1},
      {"leaf against five nodes",
       {leaf("identifier", "a")},
       {node("call", {cherry(), leaf("identifier", "q")})},
       {4, 2, kUnset, kUnset, kUnset},
       5},
      // Equal roots: 0, not copied; a root against a leaf: its two children.
      {"identical cherries",
       {cherry()},
       {cherry()},
       {kUnset, 2, 2, 2, kUnset, kUnset, 2, kUnset, kUnset},
       3},
      {"empty after", {cherry()}, {}, {kUnset, kUnset, kUnset}, 1},
  };
  for (const Case& c : cases) {
    Tree b(c.before, 10), a(c.after, 1000);
    std::uint32_t mask = 0;
    // The metadata counts one node above the forest's roots, which is left out here. An empty side
    // thus gives 0, yet the result still has one column.
    std::size_t nb = b.meta.node_count() - 1, na = a.meta.node_count() - 1;
    auto result = compute_delta(nb, na, b.meta, a.meta, mask, b.tops(), a.tops(), DirectionMap(),
                                DirectionMap(), nullptr);
    EXPECT_EQ(result.cols, c.cols) << c.name;
    EXPECT_EQ(result.cells, c.cells) << c.name;
  }
}

TEST(Strategy, SweepDirectionFollowsTheBeforeTree) {
  // Three first-child leaves and three last-child leaves: not strictly
  // fewer, so the sweep runs right to left.
  Tree t({cherry(), leaf("identifier", "z")}, 10);
  // Only a is a first-child leaf, while b and z are last-child leaves; 1 is less than 2, so the
  // sweep is postorder.
  AptedIndexer ix = AptedIndexer::build(t.meta, t.tops(), DirectionMap());
  EXPECT_EQ(ix.leftmost_leaf_children, 1u);
  EXPECT_EQ(ix.rightmost_leaf_children, 2u);
  EXPECT_TRUE(strategy_sweeps_left(ix));
  // Each cherry adds one leaf to both counts, and the 3 to 3 tie goes to the reverse preorder
  // sweep.
  Tree three({cherry(), cherry(), cherry()}, 10);
  AptedIndexer balanced = AptedIndexer::build(three.meta, three.tops(), DirectionMap());
  EXPECT_EQ(balanced.leftmost_leaf_children, 3u);
  EXPECT_EQ(balanced.rightmost_leaf_children, 3u);
  EXPECT_FALSE(strategy_sweeps_left(balanced));
}

TEST(Strategy, TiesKeepTheBeforeLeftPath) {
  // Mirror-symmetric pairs price the left and right paths alike.
  Tree b({cherry()}, 10), a({cherry()}, 1000);
  std::uint32_t mask = 0;
  AptedIndexer bi = AptedIndexer::build(b.meta, b.tops(), DirectionMap());
  AptedIndexer ai = AptedIndexer::build(a.meta, a.tops(), DirectionMap());
  bi.fill_subtree_costs(b.meta);
  ai.fill_subtree_costs(a.meta);
  EngineCtx ctx(bi, ai, b.meta, a.meta, mask, nullptr);
  auto strategy = compute_strategy(ctx);
  // A left path in the before tree is stored as its leaf's preorder plus one, negated: leaf 2
  // gives -3.
  EXPECT_EQ(strategy.at(1, 1), -(static_cast<std::int64_t>(bi.leftmost_leaf(1)) + 1));
  // Pairs with a single node on either side need no path.
  EXPECT_EQ(strategy.at(2, 1), -1);
  EXPECT_EQ(strategy.at(1, 3), -1);
}

TEST(KeyRoots, LeftPaths) {
  Tree chain({chain3()}, 10), fan({node("call", {leaf("identifier", "a"), leaf("identifier", "b"),
                                                 leaf("identifier", "c")})},
                                  10);
  AptedIndexer c = AptedIndexer::build(chain.meta, chain.tops(), DirectionMap());
  AptedIndexer f = AptedIndexer::build(fan.meta, fan.tops(), DirectionMap());
  std::vector<Index> roots;
  // The left path covers the whole chain, so the root is the only key root.
  collect_key_roots(c, false, 1, pre_to_extreme_leaf(c, false, 1), roots);
  EXPECT_EQ(roots, (std::vector<Index>{1}));
  // collect_key_roots appends, so the vector is emptied between calls.
  roots.clear();
  // The left path runs from 1 to 2; the siblings 3 and 4 hang off it and become key roots after
  // the root. The right path below ends at 4 and leaves 2 and 3 instead.
  collect_key_roots(f, false, 1, pre_to_extreme_leaf(f, false, 1), roots);
  EXPECT_EQ(roots, (std::vector<Index>{1, 3, 4}));
  roots.clear();
  collect_key_roots(f, true, 1, pre_to_extreme_leaf(f, true, 1), roots);
  EXPECT_EQ(roots, (std::vector<Index>{1, 2, 3}));
  EXPECT_EQ(pre_to_extreme_leaf(f, true, 1), 4u);
}

// Runs the engine once on a pair that makes every kind of path and reports
// what reached standard error.
std::string traced_run() {
  Tree b({node("call", {cherry(), node("block", {cherry(), leaf("identifier", "q")}), cherry()})},
         10);
  Tree a({node("call", {cherry(), node("block", {leaf("identifier", "q"), cherry()}), cherry()})},
         1000);
  std::uint32_t mask = 0;
  ::testing::internal::CaptureStderr();
  compute_delta(b.meta.node_count() - 1, a.meta.node_count() - 1, b.meta, a.meta, mask, b.tops(),
                a.tops(), DirectionMap(), DirectionMap(), nullptr);
  return ::testing::internal::GetCapturedStderr();
}

// The switch is read once per process, so each setting runs in a fresh one.
TEST(AptedDebug, TraceOnlyWhenSet) {
  // The threadsafe style starts the test binary again for each death test. A plain fork would
  // inherit a switch that an earlier test had already caused to be read.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reports through its exit code, since its own result is not visible to the parent.
  // Either tree may hold the path chosen for the root pair, so both trace forms are accepted.
  EXPECT_EXIT(
      {
        setenv("APTED_DEBUG", "", 1);
        std::string out = traced_run();
        bool ok = out.find("gted T1-path: current1=1 current2=1 type=") != std::string::npos ||
                  out.find("gted T2-path: current1=1 current2=1 type=") != std::string::npos;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // Clears the variable explicitly because the child inherits the caller's environment, then
  // requires that the run write nothing to standard error.
  EXPECT_EXIT(
      {
        unsetenv("APTED_DEBUG");
        std::exit(traced_run().empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace diff::apted::engine
