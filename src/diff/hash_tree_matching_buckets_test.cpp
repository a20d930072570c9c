/*
 * Exercises the free buckets on small JSON arrays whose numbers sit at chosen byte offsets, so
 * that distances can be read off the test. Each test maps some nodes in the diff if needed, builds
 * buckets under an arbitrary hash and checks which nodes remain. Node identity is compared by id,
 * and an id that no cache holds stands in for nodes to be skipped.
 */
#include "diff/hash_tree_matching_buckets.h"

#include <gtest/gtest.h>

#include <string>

#include "code/code.h"
#include "diff/hash_tree_matching_test_util.h"
#include "testing/node_finder.h"

namespace diff::hash_tree_matching {
namespace {

// A JSON array with a number at each of the given byte positions.
std::string numbers_at(std::initializer_list<std::size_t> positions) {
  // Positions must ascend, start at 1 or later and lie at least 2 apart, or the unsigned padding
  // length wraps. For {5, 15}: four spaces put the first digit at byte 5, then the comma brings
  // the length to 7 and eight spaces put the next digit at 15.
  std::string text = "[";
  for (std::size_t p : positions) {
    if (text.size() > 1) text += ',';
    text.append(p - text.size(), ' ');
    text += '1';
  }
  return text + "]\n";
}

struct Fixture {
  code::Code before, after;
  // Declared after both codes because members are initialised in declaration order and the cache
  // is built from them.
  NodeCache cache;
  ASTDiff diff;
  FreeBuckets buckets;

  Fixture(std::string before_text, std::string after_text)
      : before(code::Code::from_string(before_text, code::Language::JSON)),
        after(code::Code::from_string(after_text, code::Language::JSON)),
        cache(NodeCache::build(before, after)) {}

  NodeId b(int nth) const { return test_support::find_node(before, "number", {}, nth); }
  NodeId a(int nth) const { return test_support::find_node(after, "number", {}, nth); }
  static std::uint32_t start(const TreeNodes& map, NodeId id) {
    return ts_node_start_byte(map.at(id));
  }
};

// The buckets never compute a hash, so any value serves as the key.
constexpr std::uint64_t kHash = 42;
constexpr NodeId kUnknown = 1;  // in no cache

TEST(FreeBuckets, AfterBucketSkipsTakenAndUnknownNodesAndIsBuiltOnce) {
  Fixture f(numbers_at({5}), numbers_at({10, 20, 30}));
  f.diff.add_mapping(f.b(0), f.a(1), {});
  const std::vector<NodeId> list{f.a(2), kUnknown, f.a(1), f.a(0)};
  const AfterBucket& bucket = f.buckets.after_bucket(kHash, list, f.cache, f.diff);
  // Of the four entries the unknown id and the mapped node drop out, and the others keep their
  // list indices 0 and 3.
  ASSERT_EQ(bucket.size(), 2u);
  EXPECT_EQ(code::node_id(bucket.at({30, 0})), f.a(2));
  EXPECT_EQ(code::node_id(bucket.at({10, 3})), f.a(0));
  EXPECT_EQ(f.buckets.after_positions.at(f.a(0)).index, 3u);
  EXPECT_FALSE(f.buckets.after_positions.contains(f.a(1)));

  // Later calls return the bucket as it stands, whatever they pass.
  EXPECT_EQ(&f.buckets.after_bucket(kHash, {}, f.cache, f.diff), &bucket);
  std::vector<NodeId> order;
  for (TSNode node : f.buckets.after_in_bucket_order(kHash)) order.push_back(code::node_id(node));
  EXPECT_EQ(order, (std::vector<NodeId>{f.a(2), f.a(0)}));
}

TEST(FreeBuckets, BeforeBucketComesFromTheGroup) {
  Fixture f(numbers_at({5, 15, 25}), numbers_at({10}));
  f.diff.add_mapping(f.b(1), f.a(0), {});
  CandidateGroups groups{{kHash, {f.b(0), f.b(1), kUnknown, f.b(2)}}};
  const BeforeBucket& bucket = f.buckets.before_bucket(kHash, groups, f.cache, f.diff);
  ASSERT_EQ(bucket.size(), 2u);
  EXPECT_EQ(code::node_id(bucket.at(0)), f.b(0));
  EXPECT_EQ(code::node_id(bucket.at(3)), f.b(2));
  EXPECT_TRUE(f.buckets.before_bucket(7, groups, f.cache, f.diff).empty());
  EXPECT_TRUE(f.buckets.before_buckets.contains(7));  // an empty bucket is still built
}

TEST(FreeBuckets, NearestAfterBreaksTiesByListPosition) {
  Fixture f(numbers_at({1}), numbers_at({10, 30}));
  ASSERT_EQ(Fixture::start(f.cache.after, f.a(0)), 10u);
  ASSERT_EQ(Fixture::start(f.cache.after, f.a(1)), 30u);
  // The node at 10 sits at index 4 of the list, the node at 30 at index 2.
  const std::vector<NodeId> list{kUnknown, kUnknown, f.a(1), kUnknown, f.a(0)};
  EXPECT_FALSE(f.buckets.nearest_after(kHash, 20).has_value());  // no bucket yet
  f.buckets.after_bucket(kHash, list, f.cache, f.diff);
  struct Case {
    std::uint64_t position;
    int expected;
  };
  // At 20 both nodes are 10 bytes away and list index 2 beats 4, so the node at 30 wins. At 19 the
  // distances are 9 and 11, at 21 they are 11 and 9; 0 and 99 have a neighbour on one side only.
  for (Case c : {Case{20, 1}, Case{19, 0}, Case{21, 1}, Case{0, 0}, Case{99, 1}}) {
    auto got = f.buckets.nearest_after(kHash, c.position);
    ASSERT_TRUE(got.has_value()) << c.position;
    EXPECT_EQ(code::node_id(*got), f.a(c.expected)) << c.position;
  }
}

TEST(FreeBuckets, RemoveShrinksBucketsAndIgnoresStrangers) {
  Fixture f(numbers_at({5}), numbers_at({10, 30}));
  CandidateGroups groups{{kHash, {f.b(0)}}};
  f.buckets.after_bucket(kHash, std::vector<NodeId>{f.a(1), f.a(0)}, f.cache, f.diff);
  f.buckets.before_bucket(kHash, groups, f.cache, f.diff);

  f.buckets.remove(kUnknown, kUnknown);
  EXPECT_EQ(f.buckets.after_buckets.at(kHash).size(), 2u);
  EXPECT_EQ(f.buckets.before_buckets.at(kHash).size(), 1u);

  f.buckets.remove(f.b(0), f.a(0));
  EXPECT_TRUE(f.buckets.before_buckets.at(kHash).empty());
  EXPECT_FALSE(f.buckets.before_positions.contains(f.b(0)));
  // The node at byte 10 is gone, so even a query at its own position yields the one at 30.
  EXPECT_EQ(code::node_id(*f.buckets.nearest_after(kHash, 10)), f.a(1));

  // The two sides are handled independently: an unknown before id does not keep the after node in
  // its bucket.
  f.buckets.remove(kUnknown, f.a(1));
  EXPECT_TRUE(f.buckets.after_buckets.at(kHash).empty());
  EXPECT_FALSE(f.buckets.nearest_after(kHash, 10).has_value());
  // Emptied buckets still count, because has_buckets looks at the built entries and not at their
  // nodes.
  EXPECT_TRUE(f.buckets.has_buckets());
}

}  // namespace
}  // namespace diff::hash_tree_matching
