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

struct EngineRun {
  EngineRun(const Tree& before, const Tree& after, std::vector<NodeId> before_roots,
      std::vector<NodeId> after_roots, std::uint32_t mask = 0)
      : mask_(mask),
        before_index(AptedIndexer::build(before.meta, before_roots, before_to_after)),
        after_index(AptedIndexer::build(after.meta, after_roots, after_to_before)) {
    before_index.fill_subtree_costs(before.meta);
    after_index.fill_subtree_costs(after.meta);
    ctx = std::make_unique<EngineCtx>(before_index, after_index, before.meta, after.meta, mask_,
                                      nullptr);
  }
  DirectionMap before_to_after, after_to_before;
  std::uint32_t mask_;
  AptedIndexer before_index, after_index;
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
    return static_cast<std::int64_t>(run.ctx->ren_costs.at(pre_b(b), pre_a(a)));
  });
  for (int x = 0; x < f.size(); ++x) {
    for (int y = 0; y < g.size(); ++y) {
      std::int64_t cell = delta.at(pre_b(f.ids[x]), pre_a(g.ids[y]));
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

void PrintTo(const OracleCase& c, std::ostream* os) { *os << c.name; }

class OracleAgreement : public ::testing::TestWithParam<OracleCase> {};

TEST_P(OracleAgreement, EveryCellOfRandomForests) {
  const OracleCase& param = GetParam();
  std::mt19937 rng(param.random_renames * 2 + param.inner_paths + 17);
  const int kCases = 1500;
  int with_spf_a = 0;
  for (int i = 0; i < kCases; ++i) {
    Tree before(testing::random_forest(rng, 4, 25), 1'000);
    Tree after(testing::random_forest(rng, 4, 25), 100'000);
    EngineRun run(before, after, before.tops(), after.tops(),
            diff::nodes::language_operator_family_mask(code::Language::C));
    run.ctx->inner_paths = param.inner_paths;
    if (param.random_renames) {
      for (Index v = 1; v < run.before_index.node_count; ++v)
        for (Index w = 1; w < run.after_index.node_count; ++w) run.ctx->ren_costs.at(v, w) = rng() % 5;
    }
    DeltaMatrix delta = run_apted(*run.ctx);
    if (run.ctx->stats.spf_a_calls > 0) ++with_spf_a;
    expect_matches_oracle(before, after, run, delta, "case " + std::to_string(i));
    if (::testing::Test::HasFatalFailure()) return;
  }
  if (param.inner_paths) {
    EXPECT_GT(with_spf_a, kCases / 5) << "inner paths ran in " << with_spf_a << " cases";
  } else {
    EXPECT_EQ(with_spf_a, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Engine, OracleAgreement,
                         ::testing::Values(OracleCase{"UnitLeftRight", false, false},
                                           OracleCase{"UnitAllPaths", false, true},
                                           OracleCase{"RandomLeftRight", true, false},
                                           OracleCase{"RandomAllPaths", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace diff::apted::engine
