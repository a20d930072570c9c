/*
 * Parses short source texts and checks the metadata tables computed from each syntax tree:
 * structure, four kinds of node hash, hash indexes, similarity sketches and size rankings.
 * Expected values come from hand counts, from a separate walk of the tree-sitter tree, or from a
 * plain recursive recomputation of the hashes. Tables are read by node id or by preorder position,
 * so a value from one walk can be compared with its counterpart from another. Later tests compare
 * tables built with worker threads against tables built without them, and check how the task
 * runner splits work and passes on a failure. The last ones feed random broken input through the
 * grammars and check row lengths.
 */
#include "code/metadata.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "code/code.h"
#include "code/hash.h"
#include "common/panic.h"
#include "common/slice.h"
#include "common/utf8.h"
#include "diff/nodes.h"
#include "testing/node_finder.h"

namespace code::metadata {
namespace {

using test_support::find_node;

// The field order matters, because hashes_of fills this by position. reference_hashes picks fields
// through member pointers, so one helper can serve several kinds of hash.
struct Hashes {
  std::uint64_t exact, shape, unordered, unordered_shape;
};

Hashes hashes_of(const ASTMetadata& m, NodeId id) {
  return {m.node_hash.at(id), m.node_shape_hash.at(id), m.node_unordered_hash.at(id),
          m.node_unordered_shape_hash.at(id)};
}

TEST(Metadata, NodeCountsPerLanguageFamily) {
  struct Case {
    Language language;
    const char* text;
    std::size_t nodes;
  };
  // Punctuation tokens count as nodes too. The JSON row gives document, array, "[", 1, ",", 2 and
  // "]", which makes 7, and the surrounding blanks add none.
  const Case cases[] = {
      {Language::C, "int x;\n", 5},  // translation_unit declaration primitive_type identifier ;
      {Language::JSON, "  [1, 2]  \n", 7},
      {Language::Python, "x = 1\r\ny = 2\r\n", 11},
      {Language::Go, "package main\nfunc main() {}\n", 13},
      {Language::JavaScript, "const f = (x) => `a${x}b`;\n", 22},
      {Language::Rust, "fn main() { let x = \"hi\"; }\n", 19},
      {Language::HTML, "<p class=\"x\">hi there</p>\n", 18},
      {Language::YAML, "a: [1, 2]\nb: {c: d}\n", 37},
      {Language::Vue, "<template><div></template>", 15},
  };
  for (const Case& c : cases) {
    Code code = Code::from_string(c.text, c.language);
    // The metadata is optional, so this must stop the test before the dereference below.
    ASSERT_TRUE(code.metadata.ast) << c.text;
    const ASTMetadata& m = *code.metadata.ast;
    EXPECT_EQ(m.node_count(), c.nodes) << c.text;
    // Tree-sitter's own count guards against a wrong hand count in the table, and against a
    // grammar change that shifts both numbers.
    EXPECT_EQ(m.node_count(), ts_node_descendant_count(code.tree.root_node()));
    EXPECT_EQ(m.language, c.language);
    EXPECT_EQ(m.root(), node_id(code.tree.root_node()));
  }
}

TEST(Metadata, StructureMatchesTheTree) {
  Code code = Code::from_string("int main(void) { return x + 1; }\n", Language::C);
  const ASTMetadata& m = *code.metadata.ast;
  // Walk the tree independently and compare every table.
  std::uint32_t preorder = 0;
  // Returns the size of the subtree it walked, so that each parent can add up its children and
  // check its own size. A parent of 0 means there is none. It is a std::function because the
  // lambda has to call itself by name.
  std::function<std::uint32_t(TSNode, std::uint32_t, NodeId)> walk = [&](TSNode node, std::uint32_t depth,
                                                                       NodeId parent) -> std::uint32_t {
    NodeId id = node_id(node);
    const ASTNodeMetadata& nm = m.node_metadata.at(id);
    // The counter advances before the children are visited, which is what makes it a preorder
    // number. Moving this below the loop would count in postorder.
    EXPECT_EQ(nm.preorder_index, preorder++);
    EXPECT_EQ(m.preorder_of(id), nm.preorder_index);
    EXPECT_EQ(nm.kind, ts_node_type(node));
    EXPECT_EQ(nm.start_byte, ts_node_start_byte(node));
    EXPECT_EQ(nm.is_named, ts_node_is_named(node));
    EXPECT_EQ(m.depths.at(id), depth);
    // The root is passed parent 0 and must have no entry at all, rather than an entry holding 0.
    EXPECT_EQ(m.parents.get(id), parent ? std::optional(parent) : std::nullopt);
    std::uint32_t n = ts_node_child_count(node);
    EXPECT_EQ(nm.children.size(), n);
    // Stops before children[i] could be read past its end. The 0 returned also makes the size
    // checks of the ancestors fail.
    if (nm.children.size() != n) return 0u;
    std::uint32_t size = 1;
    for (std::uint32_t i = 0; i < n; ++i) {
      TSNode child = ts_node_child(node, i);
      EXPECT_EQ(nm.children[i], node_id(child));
      size += walk(child, depth + 1, id);
    }
    std::string_view own(code.text.data() + ts_node_start_byte(node),
                         ts_node_end_byte(node) - ts_node_start_byte(node));
    // Text is stored on leaves; a node with children holds an empty view, even though its byte
    // range covers text.
    EXPECT_EQ(nm.text, n == 0 ? own : std::string_view());
    EXPECT_EQ(m.subtree_sizes.at(id), size);
    return size;
  };
  walk(code.tree.root_node(), 0, 0);
  EXPECT_EQ(preorder, m.node_count());
  // One less than the node count, because the root has no parent to list.
  EXPECT_EQ(m.parents.size(), m.node_count() - 1);
  // Id 0 stands for no node, so it must not be found. For an id outside the tree, at() panics
  // instead of returning a default, while contains() just answers false.
  EXPECT_FALSE(m.node_metadata.contains(0));
  EXPECT_THROW(m.node_metadata.at(12345), common::Panic);
}

TEST(Metadata, HashesFollowTheirDefinition) {
  Code code = Code::from_string("[1]", Language::JSON);
  const ASTMetadata& m = *code.metadata.ast;
  TSNode array = ts_node_child(code.tree.root_node(), 0);
  // A leaf hashes its symbol, a child count of 0 and then its text. The order and integer widths
  // of the writes are part of the definition, so changing either changes the hash.
  auto leaf_hash = [](TSNode n, std::string_view text) {
    hash::MetroHash64 h;
    h.write_u16(ts_node_symbol(n));
    h.write_u64(0);
    h.update(text);
    return h.finish();
  };
  std::uint64_t open = leaf_hash(ts_node_child(array, 0), "[");
  std::uint64_t one = leaf_hash(ts_node_child(array, 1), "1");
  std::uint64_t close = leaf_hash(ts_node_child(array, 2), "]");
  EXPECT_EQ(m.node_hash.at(node_id(ts_node_child(array, 1))), one);
  // A node with children hashes its symbol, its child count and the children's hashes in order.
  // "[1]" has no text between its tokens, so nothing else enters here.
  hash::MetroHash64 h;
  h.write_u16(ts_node_symbol(array));
  h.write_u64(3);
  h.write_u64(open);
  h.write_u64(one);
  h.write_u64(close);
  EXPECT_EQ(m.node_hash.at(node_id(array)), h.finish());

  // A leaf's shape is its symbol and a zero child count, nothing else.
  hash::MetroHash64 shape;
  shape.write_u16(ts_node_symbol(ts_node_child(array, 1)));
  shape.write_u64(0);
  EXPECT_EQ(m.node_shape_hash.at(node_id(ts_node_child(array, 1))), shape.finish());
  // A leaf's sketch holds one value: its exact hash passed once more through splitmix64.
  EXPECT_EQ(m.sketches.at(node_id(ts_node_child(array, 1))),
            similarity::SimilaritySketch::single(hash::splitmix64(one)));
}

TEST(Metadata, HashEquality) {
  struct Case {
    Language language;
    const char* a;
    const char* b;
    const char* kind;  // compared node: the first of this kind on each side
    // These say whether the two sides must agree on each hash; they are not hash values. A false
    // demands a difference, so a hash that ignored too much would fail as well.
    bool exact, shape, unordered, unordered_shape;
  };
  // For "[1,2]" against "[1,3]" the last number differs in text but not in symbol, so both content
  // hashes differ and both shape hashes agree. Swapping the members of an object changes the order
  // in which child hashes are written, which breaks the ordered pair but not the unordered pair,
  // where they are sorted first.
  const Case cases[] = {
      // Whitespace between child tokens never enters.
      {Language::JSON, "[1,2]", "[ 1 ,\n 2 ]", "array", true, true, true, true},
      {Language::C, "int f(int a){return a+1;}", "int f ( int a ) {\n  return a + 1 ;\n}",
       "function_definition", true, true, true, true},
      // Leaf text changes content hashes only.
      {Language::JSON, "[1,2]", "[1,3]", "array", false, true, false, true},
      // Members of a commutative container may be reordered.
      {Language::JSON, "{\"a\": 1, \"b\": [2]}", "{\"b\": [2], \"a\": 1}", "object", false, false, true, true},
      {Language::C, "enum e { A, B = 2 };", "enum e { B = 2, A };", "enumerator_list", false, false, true, true},
      // An ordered container may not.
      {Language::JSON, "[1,[2]]", "[[2],1]", "array", false, false, false, false},
      // Own text between children is part of the exact hashes.
      {Language::Scala, "val s = s\"a$b\"", "val s = s\"c$b\"", "interpolated_string", false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " | " + c.b);
    Code a = Code::from_string(c.a, c.language);
    Code b = Code::from_string(c.b, c.language);
    ASSERT_TRUE(a.metadata.ast && b.metadata.ast);
    Hashes ha = hashes_of(*a.metadata.ast, find_node(a, c.kind));
    Hashes hb = hashes_of(*b.metadata.ast, find_node(b, c.kind));
    // Compares the outcome of the comparison with the flag, so one line covers both the equal and
    // the unequal cases.
    EXPECT_EQ(ha.exact == hb.exact, c.exact);
    EXPECT_EQ(ha.shape == hb.shape, c.shape);
    EXPECT_EQ(ha.unordered == hb.unordered, c.unordered);
    EXPECT_EQ(ha.unordered_shape == hb.unordered_shape, c.unordered_shape);
  }
}

// The four hashes straight from their definition, one subtree at a time.
Hashes reference_hashes(TSNode node, std::string_view text, Language language, std::vector<Hashes>& out) {
  const std::vector<TSNode> children = children_of(node);
  std::vector<Hashes> kids;
  // Children are finished before this node is appended to out, so out ends up in postorder with
  // the root last.
  for (TSNode child : children) kids.push_back(reference_hashes(child, text, language, out));
  // The node's own text, cut at its children. With n children there are n + 1 runs: runs[0] lies
  // before the first child and runs[i + 1] follows child i. with_runs relies on this numbering.
  std::vector<std::string_view> runs;
  const auto run = [&](std::uint32_t begin, std::uint32_t end) { runs.push_back(common::slice(text, begin, end)); };
  if (children.empty()) {
    // A leaf has a single run, its whole text, so with_runs hashes it as runs[0] and then finds no
    // children to loop over.
    run(ts_node_start_byte(node), ts_node_end_byte(node));
  } else {
    run(ts_node_start_byte(node), ts_node_start_byte(children.front()));
    for (std::size_t i = 1; i < children.size(); ++i)
      run(ts_node_end_byte(children[i - 1]), ts_node_start_byte(children[i]));
    run(ts_node_end_byte(children.back()), ts_node_end_byte(node));
  }
  // Each of the four hashes starts with the same symbol and child count. Returning a fresh hasher
  // keeps one hash from leaking into the next.
  const auto head = [&] {
    hash::MetroHash64 h;
    h.write_u16(ts_node_symbol(node));
    h.write_u64(children.size());
    return h;
  };
  // Mixes own text and child hashes in document order. Blank runs are skipped, which is why
  // "[1,2]" and "[ 1 , 2 ]" hash alike, while the letters in an interpolated string still count.
  const auto with_runs = [&](std::uint64_t Hashes::*field) {
    hash::MetroHash64 h = head();
    if (common::is_non_blank(runs[0])) h.update(runs[0]);
    for (std::size_t i = 0; i < kids.size(); ++i) {
      h.write_u64(kids[i].*field);
      if (common::is_non_blank(runs[i + 1])) h.update(runs[i + 1]);
    }
    return h.finish();
  };
  // Leaves own text out. Sorting by value makes the result independent of child order: children
  // hashing to 9 and 4 are written as 4, 9 whichever comes first.
  const auto children_only = [&](std::uint64_t Hashes::*field, bool sorted) {
    std::vector<std::uint64_t> values;
    for (const Hashes& k : kids) values.push_back(k.*field);
    if (sorted) std::ranges::sort(values);
    hash::MetroHash64 h = head();
    for (std::uint64_t v : values) h.write_u64(v);
    return h.finish();
  };
  Hashes h{};
  h.exact = with_runs(&Hashes::exact);
  h.shape = children_only(&Hashes::shape, false);
  // A commutative container sorts its children and drops its own text from the unordered hash.
  // Other nodes keep order and text but still build on the children's unordered hashes, so an
  // array holding a reordered object keeps its unordered hash.
  if (diff::nodes::is_commutative_container(ts_node_type(node), language)) {
    h.unordered = children_only(&Hashes::unordered, true);
    h.unordered_shape = children_only(&Hashes::unordered_shape, true);
  } else {
    h.unordered = with_runs(&Hashes::unordered);
    h.unordered_shape = children_only(&Hashes::unordered_shape, false);
  }
  out.push_back(h);
  return h;
}

// Every node's hashes equal their definition, with commutative containers
// inside ordered ones and the other way round, and own text between children.
TEST(Metadata, AllFourHashesOfEveryNodeFollowTheirDefinition) {
  const std::pair<Language, const char*> cases[] = {
      {Language::JSON, R"({"a": [1, {"b": 2, "c": [3, 4]}], "d": "x"})"},
      {Language::JSON, R"([{"k": 1}, {"k": 1}, [{"z": {}}]])"},
      {Language::C, "enum e { A, B = 2 };\nint f(int a) { enum { X, Y } v = X; return a + v; }\n"},
      {Language::Scala, "val s = s\"a$b c${d}\"\n"},
  };
  for (const auto& [language, text] : cases) {
    SCOPED_TRACE(text);
    Code code = Code::from_string(text, language);
    ASSERT_TRUE(code.metadata.ast);
    const ASTMetadata& m = *code.metadata.ast;
    std::vector<Hashes> expected;  // postorder
    reference_hashes(code.tree.root_node(), code.text, language, expected);
    // Has to stop the test on a mismatch, since the loop below indexes expected by the positions
    // of the other list.
    ASSERT_EQ(expected.size(), m.node_count());
    std::vector<NodeId> postorder;
    // Follows the children listed in the metadata and records a node after them, giving the same
    // postorder as reference_hashes. That is what lets the two lists be compared by index. The
    // lambda takes itself as an argument in order to recurse.
    const auto walk = [&](auto&& self, NodeId id) -> void {
      for (NodeId child : m.node_metadata.at(id).children) self(self, child);
      postorder.push_back(id);
    };
    walk(walk, m.root());
    for (std::size_t i = 0; i < postorder.size(); ++i) {
      const Hashes got = hashes_of(m, postorder[i]);
      EXPECT_EQ(got.exact, expected[i].exact) << i;
      EXPECT_EQ(got.shape, expected[i].shape) << i;
      EXPECT_EQ(got.unordered, expected[i].unordered) << i;
      EXPECT_EQ(got.unordered_shape, expected[i].unordered_shape) << i;
    }
  }
}

TEST(Metadata, HashIndexesListLaterNodesFirst) {
  Code code = Code::from_string("[[1], 2, [1]]", Language::JSON);
  const ASTMetadata& m = *code.metadata.ast;
  NodeId first = find_node(code, "array", {}, 1), second = find_node(code, "array", {}, 2);
  auto same = m.nodes_by_hash.find(m.node_hash.at(first));
  // HashIndex fills each group from the last preorder position to the first, so the second "[1]"
  // comes before the first one. The order is part of the contract, hence a vector comparison
  // rather than a set.
  EXPECT_EQ(std::vector<NodeId>(same.begin(), same.end()), (std::vector<NodeId>{second, first}));
  EXPECT_EQ(m.node_hash.at(first), m.node_hash.at(second));
  // Every number leaf shares one shape; the index lists all three, last first.
  auto numbers = m.nodes_by_shape_hash.find(m.node_shape_hash.at(find_node(code, "number")));
  EXPECT_EQ(std::vector<NodeId>(numbers.begin(), numbers.end()),
            (std::vector<NodeId>{find_node(code, "number", {}, 2), find_node(code, "number", {}, 1),
                                 find_node(code, "number", {}, 0)}));
  // The groups together must hold as many ids as the tree has nodes; a node dropped from its group
  // or listed twice would change the sum.
  std::size_t listed = 0;
  m.nodes_by_unordered_hash.for_each([&](std::uint64_t, std::span<const NodeId> ids) { listed += ids.size(); });
  EXPECT_EQ(listed, m.node_count());
}

TEST(Metadata, OwnTextHash) {
  Code code = Code::from_string("val s = s\"a$b\"", Language::Scala);
  const ASTMetadata& m = *code.metadata.ast;
  const ASTNodeMetadata& str = m.node_metadata.at(find_node(code, "interpolated_string"));
  // Children are the opening quote and the interpolation; the own runs are
  // "a" between them and the closing quote after them.
  ASSERT_EQ(str.children.size(), 2u);
  hash::MetroHash64 own;
  own.update("a");
  own.update("\"");
  // A finished hash of 0 is raised to 1, because 0 is the value carried by nodes with no own text
  // to hash, such as the leaves checked below.
  EXPECT_EQ(str.own_text_hash, std::max<std::uint64_t>(own.finish(), 1));
  for (const ASTNodeMetadata& n : m.node_metadata.values())
    if (n.children.empty()) {
      EXPECT_EQ(n.own_text_hash, 0u) << n.kind;
    }
}

TEST(Metadata, TokenClasses) {
  Code code = Code::from_string("int f(void) { return x + 1; }", Language::C);
  const ASTMetadata& m = *code.metadata.ast;
  auto cls = [&](std::string_view kind) { return m.node_metadata.at(find_node(code, kind)).token_class; };
  // Token classes are bit sets and one token may belong to several. Bits 1 and 2 give 2 + 4 = 6,
  // the number family_bits() returns for the same token further down.
  EXPECT_EQ(cls("+"), (1ull << 1) | (1ull << 2));                  // arithmetic families
  EXPECT_EQ(cls("identifier"), kIdentifierBit | (1ull << 16));      // and "none or identifier"
  EXPECT_EQ(cls("number_literal"), kLiteralBit | (1ull << 10));     // and numeric literals
  EXPECT_EQ(cls("return_statement"), 0u);
  EXPECT_TRUE(m.node_metadata.at(find_node(code, "identifier")).is_identifier());
  EXPECT_EQ(m.node_metadata.at(find_node(code, "+")).family_bits(), 6u);
}

TEST(Metadata, Sketches) {
  std::string text = "[";
  // Builds 40 different numbers in steps of 7, from 3 to 276. With the repeated comma and the two
  // brackets that gives 43 distinct tokens, well over the 16 values a sketch keeps.
  for (int i = 0; i < 40; ++i) text += (i ? "," : "") + std::to_string(i * 7 + 3);
  text += "]";
  Code code = Code::from_string(text, Language::JSON);
  const ASTMetadata& m = *code.metadata.ast;
  NodeId array = find_node(code, "array");
  std::vector<std::uint64_t> tokens;
  for (NodeId child : m.node_metadata.at(array).children) {
    const auto& s = m.sketches.at(child);
    ASSERT_EQ(s.count, 1);  // every child is a leaf
    EXPECT_EQ(s.values[0], hash::splitmix64(m.node_hash.at(child)));
    tokens.push_back(s.values[0]);
  }
  // std::unique removes adjacent duplicates, so the sort has to come first. The 39 commas share
  // one hash and collapse to one token here.
  std::sort(tokens.begin(), tokens.end());
  tokens.erase(std::unique(tokens.begin(), tokens.end()), tokens.end());
  // With 16 or fewer distinct tokens the sketch would not have to discard any, and the check for
  // the 16 smallest would prove little.
  ASSERT_GT(tokens.size(), 16u);
  const auto& s = m.sketches.at(array);
  ASSERT_EQ(s.count, 16);
  // The sketch of a larger subtree is the 16 smallest distinct leaf values in ascending order, not
  // a sample or the first 16 met.
  EXPECT_EQ(std::vector<std::uint64_t>(s.used().begin(), s.used().end()),
            std::vector<std::uint64_t>(tokens.begin(), tokens.begin() + 16));

  // Similar subtrees score between unrelated and identical ones.
  Code other = Code::from_string(text.substr(0, text.size() - 3) + "9]", Language::JSON);
  Code unrelated = Code::from_string("[\"x\", true, null]", Language::JSON);
  auto sketch_of = [](const Code& c) {
    const ASTMetadata& mm = *c.metadata.ast;
    return mm.sketches.at(find_node(c, "array"));
  };
  float near = similarity::SimilaritySketch::jaccard(sketch_of(code), sketch_of(other));
  EXPECT_GT(near, 0.5f);
  // The bound includes 1, because the changed number may hash above the 16 smallest values and
  // then leaves no trace in either sketch.
  EXPECT_LE(near, 1.0f);
  // Brackets and commas occur in both arrays, so the score need not be 0, merely low.
  EXPECT_LT(similarity::SimilaritySketch::jaccard(sketch_of(code), sketch_of(unrelated)), 0.5f);
}

TEST(Metadata, WidestDescendants) {
  Code code = Code::from_string("[[1,2,3],[4,5,6]]", Language::JSON);
  const ASTMetadata& m = *code.metadata.ast;
  NodeId outer = find_node(code, "array", {}, 0), first = find_node(code, "array", {}, 1), second = find_node(code, "array", {}, 2);
  // Ties go to the earlier child's subtree, and to the node itself.
  EXPECT_EQ(m.widest_descendants.at(m.root()), (WidestDescendant{7, first}));
  EXPECT_EQ(m.widest_descendants.at(outer), (WidestDescendant{7, first}));
  EXPECT_EQ(m.widest_descendants.at(second), (WidestDescendant{7, second}));
  NodeId leaf = find_node(code, "number");
  // A leaf reports itself with width 0, so the entry names a real node even where there is nothing
  // below it.
  EXPECT_EQ(m.widest_descendants.at(leaf), (WidestDescendant{0, leaf}));
}

TEST(Metadata, ReferenceNodesLargestFirstLaterSiblingOnTies) {
  Code code = Code::from_string("int f(void) {}\nint g(void) {}\nstruct s { int a; int b; };\n",
                                Language::C);
  const ASTMetadata& m = *code.metadata.ast;
  // The two functions have equally large subtrees, so the later one, g, precedes f. The larger
  // struct comes ahead of both although it is last in the text.
  std::vector<NodeId> expected = {m.root(), find_node(code, "struct_specifier"),
                                  find_node(code, "function_definition", {}, 1), find_node(code, "function_definition", {}, 0)};
  EXPECT_EQ(m.reference_nodes, expected);
}

TEST(Metadata, WithoutTree) {
  Code code = Code::from_string("let x = 1\n", Language::Vimscript);
  // A missing tree comes back as an error value here, whereas metadata_of below turns the same
  // situation into empty metadata.
  auto computed = compute_ast_metadata(code);
  ASSERT_FALSE(computed);
  EXPECT_EQ(computed.error().message(), "AST must be parsed before computing metadata");

  // Capturing has to start before the call, as the point is that the fallback prints nothing.
  testing::internal::CaptureStderr();
  MetadataRef ref = metadata_of(code);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(ref.is_borrowed());
  EXPECT_EQ(ref->node_count(), 0u);
  EXPECT_EQ(ref->language, Language::Unknown);
  EXPECT_TRUE(ref->node_hash.empty());
  EXPECT_TRUE(ref->nodes_by_hash.empty());
  EXPECT_TRUE(ref->reference_nodes.empty());
  // A default table has no index at all, so lookups must answer "not found" without touching one.
  EXPECT_FALSE(ref->parents.contains(1));

  Code parsed = Code::from_string("[1]", Language::JSON);
  EXPECT_TRUE(metadata_of(parsed).is_borrowed());
  // Borrowing means referring to the very object stored in the Code, so addresses are compared and
  // not contents. The Code must outlive such a reference.
  EXPECT_EQ(&*metadata_of(parsed), &*parsed.metadata.ast);
  // parse_only leaves a tree without stored metadata, so the reference has to compute and own its
  // tables. The 5 nodes are document, array, "[", 1 and "]".
  Code bare = Code::parse_only("[1]", Language::JSON);
  MetadataRef computed_now = metadata_of(bare);
  EXPECT_FALSE(computed_now.is_borrowed());
  EXPECT_EQ(computed_now->node_count(), 5u);
}

TEST(Metadata, RangeOutsideTheTextPanics) {
  Code code = Code::parse_only("[1, 2, 3]", Language::JSON);
  // The tree's offsets reach byte 9 while the text passed in has 2 bytes. The mismatch must end in
  // a panic, not in a read past the text.
  EXPECT_THROW(compute_ast_metadata_with(code.tree.root_node(), "[1", Language::JSON), common::Panic);
}

// Every table of `a` equals that of `b`.
void expect_same_tables(const ASTMetadata& a, const ASTMetadata& b) {
  // Must stop the helper, since the loops below use positions of a to read b. An ASSERT returns
  // from this function and not from the calling test, and it requires the function to return void.
  ASSERT_EQ(a.node_count(), b.node_count());
  // Compares values by preorder position and not ids. Both sides come from the same tree, so equal
  // positions mean the same node.
  auto same_values = [](const auto& x, const auto& y) {
    return std::equal(x.values().begin(), x.values().end(), y.values().begin(), y.values().end());
  };
  EXPECT_TRUE(same_values(a.node_hash, b.node_hash));
  EXPECT_TRUE(same_values(a.node_shape_hash, b.node_shape_hash));
  EXPECT_TRUE(same_values(a.node_unordered_hash, b.node_unordered_hash));
  EXPECT_TRUE(same_values(a.node_unordered_shape_hash, b.node_unordered_shape_hash));
  EXPECT_TRUE(a.sketches == b.sketches);
  EXPECT_TRUE(same_values(a.subtree_sizes, b.subtree_sizes));
  EXPECT_TRUE(same_values(a.widest_descendants, b.widest_descendants));
  EXPECT_TRUE(same_values(a.depths, b.depths));
  EXPECT_EQ(a.reference_nodes, b.reference_nodes);
  for (std::uint32_t i = 0; i < a.node_count(); ++i) {
    // by_preorder yields 0 for the root, where at() would panic, so the loop can start at 0.
    EXPECT_EQ(a.parents.by_preorder(i), b.parents.by_preorder(i));
    const auto& x = a.node_metadata.by_preorder(i);
    const auto& y = b.node_metadata.by_preorder(i);
    ASSERT_EQ(x.kind, y.kind);
    ASSERT_EQ(x.text, y.text);
    ASSERT_TRUE(std::equal(x.children.begin(), x.children.end(), y.children.begin(), y.children.end()));
    ASSERT_EQ(x.token_class, y.token_class);
    ASSERT_EQ(x.own_text_hash, y.own_text_hash);
    ASSERT_EQ(x.preorder_index, y.preorder_index);
  }
  for (const auto& [hash_table, index_a, index_b] :
       {std::tuple{&a.node_hash, &a.nodes_by_hash, &b.nodes_by_hash},
        std::tuple{&a.node_shape_hash, &a.nodes_by_shape_hash, &b.nodes_by_shape_hash},
        std::tuple{&a.node_unordered_hash, &a.nodes_by_unordered_hash, &b.nodes_by_unordered_hash},
        std::tuple{&a.node_unordered_shape_hash, &a.nodes_by_unordered_shape_hash,
                   &b.nodes_by_unordered_shape_hash}}) {
    // With equal numbers of groups, finding each hash of a in b also shows that b has no extra
    // ones. The groups are compared in order, since later nodes must come first however the work
    // was split.
    EXPECT_EQ(index_a->size(), index_b->size());
    for (std::uint64_t h : hash_table->values()) {
      auto x = index_a->find(h), y = index_b->find(h);
      ASSERT_TRUE(std::equal(x.begin(), x.end(), y.begin(), y.end()));
    }
  }
}

TEST(Metadata, WorkerSplitGivesTheSameTables) {
  // One large subtree beside a small one; many sibling subtrees of the
  // root; siblings below a chain of single children.
  std::string one = "int f(void) {\n", many, nested = "[\n";
  for (int i = 0; i < 2000; ++i) one += "  x" + std::to_string(i % 17) + " = y + " + std::to_string(i) + ";\n";
  one += "}\nenum e { A, B, C };\n";
  for (int f = 0; f < 600; ++f) {
    many += "int f" + std::to_string(f) + "(int a) {\n";
    // The offset f % 3 gives three different bodies across 600 functions, so equal subtrees recur
    // far apart and their hash groups span many siblings.
    for (int i = 0; i < 4; ++i) many += "  a = a * " + std::to_string(i + f % 3) + ";\n";
    many += "  return a;\n}\n";
  }
  for (int i = 0; i < 3000; ++i) nested += "  {\"k\": [" + std::to_string(i % 7) + ", \"v\"]},\n";
  // The loop leaves a comma after each object, so a closing null keeps the array valid.
  nested += "  null\n]\n";
  for (const auto& [text, language] :
       {std::pair{one, Language::C}, std::pair{many, Language::C}, std::pair{nested, Language::JSON}}) {
    Code code = Code::parse_only(text, language);
    ASSERT_TRUE(code.tree);
    TSNode root = code.tree.root_node();
    // Below this size the split under test might not happen, and the comparison would then set two
    // single-threaded runs side by side.
    ASSERT_GE(ts_node_descendant_count(root), kWorkerThreshold);
    ASTMetadata threaded = compute_ast_metadata_with(root, code.text, language);
    // No tree reaches a node count of SIZE_MAX, so this run stays on the calling thread and serves
    // as the reference.
    ASTMetadata single = compute_ast_metadata_with(root, code.text, language, SIZE_MAX);
    expect_same_tables(threaded, single);
  }
}

TEST(RunTasks, SplitsAtTheThreshold) {
  // The two sizes on either side of the boundary: one node fewer runs everything on the caller,
  // and the threshold itself already brings in workers.
  for (std::size_t nodes : {kWorkerThreshold - 1, kWorkerThreshold}) {
    SCOPED_TRACE(nodes);
    pthread_t caller = pthread_self();
    std::vector<int> order;
    // Each task writes its own element, so no lock is needed even when tasks run at once.
    bool on_caller[5] = {};
    std::atomic<int> done{0};
    // The last task is the caller's and the first a worker's: the caller
    // waits in the last until the first has run, wherever it ran.
    std::promise<void> first_ran;
    std::future<void> first = first_ran.get_future();
    std::vector<std::function<void()>> tasks;
    for (int i = 0; i < 5; ++i)
      tasks.push_back([&, i] {
        on_caller[i] = pthread_equal(pthread_self(), caller);
        // Appending to a vector is not thread-safe, so the order is recorded just in the run where
        // all tasks share the caller's thread.
        if (nodes < kWorkerThreshold) order.push_back(i);
        if (i == 0) first_ran.set_value();
        if (i == 4) {
          // The time limit turns a first task that never runs into a failed check instead of a
          // hanging test. In the sequential run task 0 has already finished, so this returns at
          // once.
          EXPECT_EQ(first.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        }
        ++done;
      });
    run_tasks(tasks, nodes);
    EXPECT_EQ(done, 5);
    if (nodes < kWorkerThreshold) {
      EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
      for (bool c : on_caller) EXPECT_TRUE(c);
    } else {
      // Which thread takes the middle tasks is left open, so this asks merely that some task ran
      // elsewhere.
      EXPECT_LT(std::count(std::begin(on_caller), std::end(on_caller), true), 5);
      EXPECT_TRUE(on_caller[4]);
    }
  }
}

TEST(RunTasks, FailureWaitsForEveryWorker) {
  std::atomic<int> finished{0};
  std::vector<std::function<void()>> tasks;
  for (int i = 0; i < 5; ++i)
    tasks.push_back([&, i] {
      if (i == 1) common::panic("task failed");
      // Sleeping 20 ms keeps the other tasks busy after task 1 has failed. If run_tasks returned
      // at the first failure, finished would most likely still be below 4.
      usleep(20000);
      ++finished;
    });
  try {
    run_tasks(tasks, kWorkerThreshold);
    ADD_FAILURE() << "no failure raised";
  } catch (const common::Panic& p) {
    // The failure must reach the caller with its type and message intact, whichever thread raised
    // it.
    EXPECT_EQ(p.message(), "task failed");
  }
  // Four of the five tasks count themselves, as task 1 panics before the increment. The tasks hold
  // references to locals of this test, so none may still be running here.
  EXPECT_EQ(finished, 4);
}

// The checked slices of the sweep hold for whatever tree a grammar makes of
// broken input: error nodes, missing nodes, stray marks and bytes.
TEST(Metadata, AnyParseGivesMetadata) {
  // A fixed seed, with plain remainders instead of a library distribution, yields the same texts
  // on each run, so a failing text can be reproduced.
  std::mt19937 rng(42);
  const char* pieces[] = {"{",  "}",   "(",  ")",   "[",   "]",  "\"",  "'",          "`",   "<",  ">",
                          "/",  "*",   "#",  "\n", " ",   "x",  "1",   "=",          ";",   ":",  "$",
                          "\xC3\xA9", "\xEF\xBB\xBF", "<?php", "?>", "<template>", "</", "--", "\t", "\r\n",
                          "\\", "{{", "}}", "#{", "${", "SELECT", "def", "\"\"\"", "<!--", "-->"};
  for (Language language : language::all()) {
    if (!language::grammar(language)) continue;
    for (int round = 0; round < 60; ++round) {
      std::string text;
      // Draws 0 to 59 pieces, so empty input can occur too.
      for (int i = static_cast<int>(rng() % 60); i > 0; --i) {
        std::string_view piece = pieces[rng() % std::size(pieces)];
        // The SQL grammar's scanner leaks the tag of an unfinished
        // dollar-quoted string; that is its fault, not the sweep's.
        if (language == Language::SQL && piece.find('$') != std::string_view::npos) continue;
        text += piece;
      }
      Code code = Code::parse_only(text, language);
      if (!code.tree) continue;
      // A slice outside the text would panic here and fail the test; the count below then checks
      // that no node was skipped.
      ASTMetadata m = compute_ast_metadata_with(code.tree.root_node(), code.text, language);
      ASSERT_EQ(m.node_count(), ts_node_descendant_count(code.tree.root_node()))
          << to_string(language) << ": " << testing::PrintToString(text);
    }
  }
}

// The newline is not counted but a carriage return is, so "a\r\nb" gives 2 and 1. A final newline
// opens no further row, and empty text still has one row of length 0.
TEST(Metadata, RowByteLengths) {
  const std::pair<std::string, std::vector<std::size_t>> cases[] = {
      {"", {0}}, {"a", {1}}, {"a\nbc\n", {1, 2}}, {"\n", {0}}, {"a\r\nb", {2, 1}}, {"\n\n", {0, 0}},
  };
  for (const auto& [text, lengths] : cases)
    EXPECT_EQ(compute_row_byte_lengths(text), lengths) << testing::PrintToString(text);
}

}  // namespace
}  // namespace code::metadata
