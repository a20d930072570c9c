#include "diff/apted/common/resolve.h"

#include <gtest/gtest.h>

#include "diff/apted/apted_test_util.h"

namespace diff::apted::common::resolve {
namespace {

using testing::leaf;
using testing::node;
using testing::Tree;

class Containment : public ::testing::Test {
 protected:
  // before: document(call(a, b), block(c)); after: the same shape.
  Tree b{{node("call", {leaf("identifier", "a"), leaf("identifier", "b")}),
          node("block", {leaf("identifier", "c")})},
         10};
  Tree a{{node("call", {leaf("identifier", "a"), leaf("identifier", "b")}),
          node("block", {leaf("identifier", "c")})},
         1000};
  ContainmentCtx ctx;

  void SetUp() override {
    ctx.before_parents = &b.meta.parents;
    ctx.after_parents = &a.meta.parents;
    ctx.before_tree = &b.meta;
    ctx.after_tree = &a.meta;
  }
  std::uint64_t adjust(NodeId before, NodeId after, std::uint64_t cost) {
    return ctx.adjust_keyed(b.meta.parents, a.meta.parents, before, after, ctx.before_key(before),
                            ctx.after_key(after), cost);
  }
};

TEST_F(Containment, TargetsMustLieInsideThePartner) {
  ctx.before_targets[b.id(1)] = {a.id(2)};  // below the after call
  EXPECT_EQ(adjust(b.id(1), a.id(1), 1), 1u);
  EXPECT_EQ(adjust(b.id(1), a.id(4), 1), 3u);
  EXPECT_EQ(adjust(b.id(1), a.id(4), 0), 3u);
  ctx.after_targets[a.id(4)] = {b.id(5)};
  EXPECT_EQ(adjust(b.id(4), a.id(4), 0), 0u);
  EXPECT_EQ(adjust(b.id(1), a.id(4), 5), 5u);  // above 2: untouched
  ctx.before_targets.clear();
  EXPECT_EQ(adjust(b.id(1), a.id(4), 1), 3u);  // the after side's rule alone
}

TEST_F(Containment, WithoutParentsOnlyTheNodeItselfContains) {
  ctx.before_targets[b.id(1)] = {a.id(1)};
  code::ParentTable none;
  EXPECT_EQ(ctx.adjust_keyed(b.meta.parents, none, b.id(1), a.id(1), ctx.before_key(b.id(1)),
                             ctx.after_key(a.id(1)), 1),
            1u);
  ctx.before_targets[b.id(1)] = {a.id(2)};
  EXPECT_EQ(ctx.adjust_keyed(b.meta.parents, none, b.id(1), a.id(1), ctx.before_key(b.id(1)),
                             ctx.after_key(a.id(1)), 1),
            3u);
}

TEST_F(Containment, AnchorsSplitTheForestsIntoGaps) {
  EXPECT_FALSE(ctx.before_key(b.id(2)).has_position);  // no anchors, no positions
  // One anchor pair: the two first leaves (preorder 2 on both sides).
  ctx.before_positions = {2};
  ctx.after_positions = {2};
  ContainmentKey key = ctx.before_key(b.id(4));
  EXPECT_TRUE(key.has_position);
  EXPECT_EQ(key.position, 1u);
  EXPECT_EQ(ctx.before_key(b.id(2)).position, 0u);
  EXPECT_EQ(ctx.after_key(a.id(5)).position, 1u);
  EXPECT_FALSE(ctx.before_key(99).has_position);
  EXPECT_EQ(adjust(b.id(4), a.id(4), 0), 0u);  // same gap
  EXPECT_EQ(adjust(b.id(3), a.id(1), 1), 3u);  // across the anchor
  EXPECT_EQ(adjust(b.id(1), a.id(1), 0), 0u);
  EXPECT_EQ(adjust(99, a.id(3), 1), 1u);  // no record, no position
}

TEST(ResolveForest, NotBuiltYetFailsLoudly) {
  Tree b({leaf("identifier", "a")}, 10), a({leaf("identifier", "a")}, 1000);
  ASTDiff diff;
  EXPECT_THROW(resolve_forest(b.tops(), a.tops(), b.meta, a.meta, 0, "x", diff), ::common::Panic);
}

}  // namespace
}  // namespace diff::apted::common::resolve
