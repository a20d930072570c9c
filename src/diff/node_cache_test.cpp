/*
 * Checks that a NodeCache finds the nodes of both sides, shares the metadata's table, and stays
 * empty when a side has no tree or is given another tree's metadata. expect_covers does the full
 * comparison against the metadata index and c_source makes C input of a chosen size; the other
 * tests pin node counts for small JSON texts. The size threshold of worth_parallel_sides is tested
 * here too.
 */
#include "diff/node_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "diff/parallel_sides.h"

namespace diff {
namespace {

// Adds whole declarations until the size is reached, so the result may run over: a minimum of 20
// gives two 12-byte lines, 24 bytes.
std::string c_source(std::size_t min_bytes) {
  std::string text;
  for (int i = 0; text.size() < min_bytes; ++i) text += "int v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  return text;
}

// Needs a Code with stored metadata, as from_string gives here, because metadata.ast is
// dereferenced unchecked. It tests lookup by id first, then iteration order.
void expect_covers(const TreeNodes& map, const code::Code& code) {
  const code::ASTMetadata& m = *code.metadata.ast;
  ASSERT_EQ(map.size(), m.node_count());
  for (NodeId id : m.index->ids()) {
    const TSNode* node = map.find(id);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(code::node_id(*node), id);
  }
  // Iteration is preorder, the metadata's order.
  std::size_t at = 0;
  for (const auto& [id, node] : map) {
    ASSERT_LT(at, m.node_count());
    EXPECT_EQ(id, m.index->id_at(static_cast<std::uint32_t>(at++)));
    EXPECT_EQ(code::node_id(node), id);
  }
  // The loop stops a walk that is too long; this catches one that ends early.
  EXPECT_EQ(at, m.node_count());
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
  // Ids are unique across the two trees, so neither side answers for the other's root.
  EXPECT_EQ(cache.before.find(a_root), nullptr);
  EXPECT_EQ(cache.after.find(b_root), nullptr);
  EXPECT_EQ(cache.after.find(a_root + 1), nullptr);
}

// The cache reads the metadata's own node table rather than a copy, and
// keeps it alive after metadata computed only for the cache is gone.
TEST(NodeCache, SharesTheMetadataTable) {
  auto stored = code::Code::from_string("[1, 2]", code::Language::JSON);
  const TreeNodes nodes = NodeCache::cache_for(stored);
  // Seven nodes: document, array, both brackets, two numbers and the comma, since anonymous tokens
  // count as well.
  ASSERT_EQ(nodes.size(), 7u);
  EXPECT_EQ(nodes.find(stored.metadata.ast->root()), stored.metadata.ast->nodes->find(stored.metadata.ast->root()));

  auto bare = code::Code::parse_only("[1, 2]", code::Language::JSON);
  const TreeNodes computed = NodeCache::cache_for(bare);
  const NodeId root = code::node_id(bare.tree.root_node());
  ASSERT_NE(computed.find(root), nullptr);
  EXPECT_EQ(ts_node_child_count(computed.at(root)), 1u);
}

// Metadata of another tree yields nothing rather than that tree's nodes.
TEST(NodeCache, IgnoresMetadataOfAnotherTree) {
  // The texts are equal but the trees are separate, so the root ids differ and the metadata is
  // refused.
  auto one = code::Code::from_string("[1]", code::Language::JSON);
  auto other = code::Code::from_string("[1]", code::Language::JSON);
  EXPECT_EQ(NodeCache::cache_for(one, *other.metadata.ast).size(), 0u);
  EXPECT_EQ(NodeCache::cache_for(one, *one.metadata.ast).size(), 5u);
  auto none = code::Code::from_string("let x = 1\n", code::Language::Vimscript);
  EXPECT_TRUE(NodeCache::cache_for(none, *one.metadata.ast).empty());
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
  // Both texts must reach 8192 bytes; one large side does not make up for a side that is one byte
  // short.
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
  // The same Code serves as both sides, so the two must have equal sizes.
  NodeCache cache = NodeCache::build(code, code);
  expect_covers(cache.before, code);
  EXPECT_EQ(cache.before.size(), cache.after.size());
}

}  // namespace
}  // namespace diff
