#include "diff/node_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "diff/parallel_sides.h"

namespace diff {
namespace {

std::string c_source(std::size_t min_bytes) {
  std::string text;
  for (int i = 0; text.size() < min_bytes; ++i) text += "int v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  return text;
}

void expect_covers(const NodeCache::Map& map, const code::Code& code) {
  const code::ASTMetadata& m = *code.metadata.ast;
  ASSERT_EQ(map.size(), m.node_count());
  for (NodeId id : m.index->ids()) {
    auto it = map.find(id);
    ASSERT_NE(it, map.end());
    EXPECT_EQ(code::node_id(it->second), id);
  }
}

TEST(NodeCache, HoldsEveryNodeOfBothSides) {
  auto before = code::Code::from_string("int f(void) { return 1; }\n", code::Language::C);
  auto after = code::Code::from_string("int f(void) { return 2; }\n", code::Language::C);
  NodeCache cache = NodeCache::build(before, after);
  expect_covers(cache.before, before);
  expect_covers(cache.after, after);
  NodeId b_root = code::node_id(before.tree.root_node());
  NodeId a_root = code::node_id(after.tree.root_node());
  EXPECT_EQ(code::node_id(*cache.get_in_any(b_root)), b_root);
  EXPECT_EQ(code::node_id(*cache.get_in_any(a_root)), a_root);
  EXPECT_EQ(cache.get_in_any(0), std::nullopt);
}

TEST(NodeCache, SideWithoutTreeIsEmpty) {
  auto none = code::Code::from_string("let x = 1\n", code::Language::Vimscript);
  auto some = code::Code::from_string("[1]", code::Language::JSON);
  NodeCache cache = NodeCache::build(none, some);
  EXPECT_TRUE(cache.before.empty());
  EXPECT_EQ(cache.after.size(), 5u);
  // Without stored metadata the walk still finds every node.
  auto bare = code::Code::parse_only("[1]", code::Language::JSON);
  EXPECT_EQ(NodeCache::cache_for(bare).size(), 5u);
}

TEST(NodeCache, SideThreadFromBothTextsOf8192Bytes) {
  EXPECT_FALSE(worth_parallel_sides(8191, 100000));
  EXPECT_FALSE(worth_parallel_sides(100000, 8191));
  EXPECT_TRUE(worth_parallel_sides(8192, 8192));

  auto before = code::Code::from_string(c_source(20000), code::Language::C);
  auto after = code::Code::from_string(c_source(30000), code::Language::C);
  ASSERT_TRUE(worth_parallel_sides(before.text.size(), after.text.size()));
  NodeCache cache = NodeCache::build(before, after);
  expect_covers(cache.before, before);
  expect_covers(cache.after, after);
}

}  // namespace
}  // namespace diff

namespace diff {
namespace {

// Two threads walk one tree, each with its own cursor; run under
// ThreadSanitizer this shows the walks share no writable state.
TEST(NodeCache, OneTreeReadFromTwoThreads) {
  auto code = code::Code::from_string(c_source(50000), code::Language::C);
  NodeCache cache = NodeCache::build(code, code);
  expect_covers(cache.before, code);
  EXPECT_EQ(cache.before.size(), cache.after.size());
}

}  // namespace
}  // namespace diff
