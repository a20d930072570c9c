#include "diff/hash_tree_matching.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "diff/hash_tree_matching_test_util.h"
#include "diff/nodes_test_util.h"

namespace diff::hash_tree_matching {
namespace {

using code::Language;
using Tag = MappingOrigin::Tag;
using testing::descend;
using testing::match;

std::string repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The text of a node of either side.
std::string_view source_of(const code::Code& code, const TreeNodes& map, NodeId id) {
  TSNode node = map.at(id);
  return nodes::testing::node_text(node, code.text);
}

std::uint32_t start(const TreeNodes& map, NodeId id) { return ts_node_start_byte(map.at(id)); }

// The after partner's position among the after nodes of `kind`, or -1.
int partner_rank(const PassHarness& s, NodeId before_id, std::string_view kind) {
  auto partner = s.partner(before_id);
  if (!partner) return -1;
  for (int nth = 0;; ++nth) {
    NodeId id = s.after_node(kind, {}, nth);
    if (id == 0) return -1;
    if (id == *partner) return nth;
  }
}

TEST(ExtendedNodeList, NamedReferencesAndSubtreesOfMoreThan44Nodes) {
  // In JSON only document and fragment are reference kinds. An array of 21
  // numbers has 44 nodes; one wrapped around an array of 20 has 45.
  std::string numbers21 = "[" + repeat("1,", 20) + "1]";
  std::string nested20 = "[[" + repeat("1,", 19) + "1]]";
  PassHarness s(Language::JSON, "[" + numbers21 + ", " + nested20 + "]\n", "[]\n");
  NodeId flat = s.before_node("array", numbers21), nested = s.before_node("array", nested20);
  ASSERT_EQ(s.before_meta().subtree_sizes.at(flat), 44u);
  ASSERT_EQ(s.before_meta().subtree_sizes.at(nested), 45u);
  std::vector<NodeId> list = build_extended_node_list(s.before_meta());
  // document, the outer array (both above 44), then the 45-node array.
  NodeId document = s.before_meta().root();
  NodeId outer = s.before_node("array");
  EXPECT_EQ(list, (std::vector<NodeId>{document, outer, nested}));
  EXPECT_EQ(NodeSelectionConfig{}.to_node_list_selector()(s.before_meta()), list);
}

TEST(ExtendedNodeList, EqualSizesByStartByte) {
  PassHarness s(Language::C, "int a(void) { return 1; }\nint b(void) { return 2; }\n", "");
  std::vector<NodeId> list = build_extended_node_list(s.before_meta());
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], s.before_meta().root());
  EXPECT_EQ(list[1], s.before_node("function_definition", {}, 0));
  EXPECT_EQ(list[2], s.before_node("function_definition", {}, 1));
}

}  // namespace

void PrintTo(const PairCost& c, std::ostream* os) { *os << fmt::format("{} {}", c.kind, c.cost); }

namespace {

TEST(PairCost, KindsAndCosts) {
  PassHarness s(Language::C, "int f(void) { return x + 1; }\nint g;\n",
                "int f(void) { return x - 2; }\nint g;\n");
  // A raw string keeps its text between its child tokens.
  PassHarness r(Language::Rust, "fn f() { r#\"x\"#; r#\"k\"#; }\n",
                "fn f() { r##\"x\"##; r#\"k\"#; }\n");
  ASSERT_NE(r.before_meta().node_metadata.at(r.before_node("raw_string_literal")).own_text_hash,
            0u);
  struct Case {
    const PassHarness& sides;
    const char* name;
    NodeId before, after;
    PairCost expected;
  };
  const Case cases[] = {
      {s,
       "equal unordered hashes",
       s.before_node("declaration"),
       s.after_node("declaration"),
       {MappingKind::Identical, 0}},
      {s,
       "two leaves",
       s.before_node("number_literal"),
       s.after_node("number_literal"),
       {MappingKind::Update, 1}},
      // Neither has own text: both own-text hashes are 0.
      {s,
       "leaf against inner node",
       s.before_node("identifier", "x"),
       s.after_node("binary_expression"),
       {MappingKind::Match, 0}},
      {s,
       "inner nodes, no own text",
       s.before_node("binary_expression"),
       s.after_node("binary_expression"),
       {MappingKind::Match, 0}},
      {r,
       "inner nodes, own texts differ",
       r.before_node("raw_string_literal"),
       r.after_node("raw_string_literal"),
       {MappingKind::Match, 1}},
      {r,
       "inner nodes, own texts agree",
       r.before_node("raw_string_literal", {}, 1),
       r.after_node("raw_string_literal", {}, 1),
       {MappingKind::Identical, 0}},
      {s, "neither node known", 1, 2, {MappingKind::Match, 0}},
      {s, "one node unknown", s.before_node("return_statement"), 2, {MappingKind::Match, 1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pair_cost(c.before, c.after, c.sides.before_meta(), c.sides.after_meta()), c.expected)
        << c.name;
}

TEST(SolveWithHashMap, IdenticalFilesMapWholeAtTheRoot) {
  const char* text = "int add(int a, int b) { return a + b; }\nint x = 3;\n";
  PassHarness s(Language::C, text, text);
  match(s);
  NodeId root = s.before_meta().root();
  EXPECT_EQ(s.mapping(root, s.after_meta().root()),
            (ASTMapping{Tag::HashMatch, 0, MappingKind::Identical}));
  for (const auto& [id, node] : s.before_meta().node_metadata) {
    if (id == root) continue;
    auto partner = s.partner(id);
    ASSERT_TRUE(partner) << node.kind;
    EXPECT_EQ(s.after_meta().node_metadata.at(*partner).preorder_index, node.preorder_index);
    EXPECT_EQ(s.mapping(id, *partner),
              (ASTMapping{Tag::IdenticalDescendants, 0, MappingKind::Identical}));
  }
  EXPECT_EQ(s.diff().mappings.size(), s.before_meta().node_count());
  auto end = static_cast<std::uint64_t>(std::string_view(text).size());
  EXPECT_EQ(s.shifts(), (ShiftMap{{0, 0}, {end, 0}}));
}

TEST(SolveWithHashMap, MovedFunctionsArePairedWhole) {
  const char* add = "int add(int a, int b) { return a + b; }\n";
  const char* sub = "int sub(int a, int b) { return a - b; }\n";
  const char* mul = "int mul(int a, int b) { return a * b; }\n";
  PassHarness s(Language::C, std::string(add) + sub + mul,
                std::string(mul) + add + "int z;\n" + sub);
  match(s);
  for (int nth = 0; nth < 3; ++nth) {
    NodeId b = s.before_node("function_definition", {}, nth);
    auto a = s.partner(b);
    ASSERT_TRUE(a);
    EXPECT_EQ(source_of(s.after(), s.cache().after, *a),
              source_of(s.before(), s.cache().before, b));
    EXPECT_EQ(s.mapping(b, *a), (ASTMapping{Tag::HashMatch, 0, MappingKind::Identical}));
    NodeId body = s.before_meta().node_metadata.at(b).children.back();
    EXPECT_EQ(s.mapping(body, s.after_meta().node_metadata.at(*a).children.back()),
              (ASTMapping{Tag::IdenticalDescendants, 0, MappingKind::Identical}));
  }
  // The roots differ; the inserted declaration stays for later passes.
  EXPECT_FALSE(s.partner(s.before_meta().root()));
  EXPECT_FALSE(s.diff().after_to_before.contains(s.after_node("declaration")));
  // Each pair recorded its shift at both ends of the before function.
  NodeId moved = s.before_node("function_definition", {}, 2);  // mul, now first
  EXPECT_EQ(s.shifts().at(start(s.cache().before, moved)),
            -static_cast<std::int64_t>(start(s.cache().before, moved)));
}

TEST(SolveWithHashMap, DuplicatesAreAssignedInOrder) {
  // The before copies sit behind a long unique function, so the first copy
  // is nearest to the last after copy; the assignment still keeps order.
  const char* copy = "int one(void) { return 1; }\n";
  std::string prefix = "int unique(int a, int b, int c) { return a * b * c + a * b + 17; }\n";
  PassHarness s(Language::C, prefix + repeat(copy, 3), repeat(copy, 3) + "int tail;\n");
  ASSERT_GT(prefix.size(), 2 * std::string_view(copy).size());
  match(s);
  for (int nth = 0; nth < 3; ++nth)
    EXPECT_EQ(
        partner_rank(s, s.before_node("function_definition", {}, nth + 1), "function_definition"),
        nth);
}

TEST(SolveWithHashMap, MoreCopiesThanPlacesTakeTheNearest) {
  // Three before copies, two after copies, all alike and unshifted: no
  // assignment. The first candidate takes its nearest copy (on a tie the
  // later one, which comes first in the after list), the second the one
  // left, the third none.
  std::string before = "#abcdefgh\n" + repeat("import os\n", 3);
  std::string after = "#abc\n" + repeat("import os\n", 2);
  PassHarness s(Language::Python, before, after);
  match(s);
  EXPECT_EQ(partner_rank(s, s.before_node("import_statement", {}, 0), "import_statement"), 1);
  EXPECT_EQ(partner_rank(s, s.before_node("import_statement", {}, 1), "import_statement"), 0);
  EXPECT_EQ(partner_rank(s, s.before_node("import_statement", {}, 2), "import_statement"), -1);
}

TEST(SolveWithHashMap, LargeBucketsAssignOrTakeTheNearestFreeCopy) {
  // Before copies start at 10, 20, ..., after copies at 5, 15, ...
  auto run = [](int copies) {
    auto s = std::make_unique<PassHarness>(Language::Python,
                                           "#abcdefgh\n" + repeat("import os\n", copies),
                                           "#abc\n" + repeat("import os\n", copies));
    match(*s);
    std::vector<int> ranks;
    for (int nth = 0; nth < copies; ++nth)
      ranks.push_back(
          partner_rank(*s, s->before_node("import_statement", {}, nth), "import_statement"));
    return ranks;
  };
  // 16 a side: free buckets, then the assignment, in order.
  std::vector<int> in_order(16);
  for (int k = 0; k < 16; ++k) in_order[k] = k;
  EXPECT_EQ(run(16), in_order);
  // 70 a side multiply beyond the assignment's limit: each candidate takes
  // the nearest free copy, the later one on a tie, so each copy goes one
  // further. Six pairs later the free copies number 64 a side, within the
  // limit again: the assignment pairs the rest in order, the first copy
  // left over included.
  std::vector<int> nearest(70);
  for (int k = 0; k < 70; ++k) nearest[k] = k < 6 ? k + 1 : k == 6 ? 0 : k;
  EXPECT_EQ(run(70), nearest);
}

// A JSON array with `item` starting at each of the given byte positions.
std::string items_at(std::string_view item, std::initializer_list<std::size_t> positions) {
  std::string text = "[";
  for (std::size_t p : positions) {
    if (text.size() > 1) text += ',';
    text.append(p - text.size(), ' ');
    text += item;
  }
  return text + "]\n";
}

TEST(SolveWithHashMap, ShiftsMoveTheExpectedPosition) {
  const char* item = "{\"k\": 1}";
  for (bool shifted : {true, false}) {
    SCOPED_TRACE(shifted ? "shift +100 from 50" : "no shift");
    PassHarness s(Language::JSON, items_at(item, {200}), items_at(item, {150, 300}));
    if (shifted) s.shifts() = {{50, 100}};
    NodeId c = s.before_node("object");
    ASSERT_EQ(start(s.cache().before, c), 200u);
    match(s, [c](const code::ASTMetadata&) { return std::vector<NodeId>{c}; });
    auto a = s.partner(c);
    ASSERT_TRUE(a);
    EXPECT_EQ(start(s.cache().after, *a), shifted ? 300u : 150u);
  }
}

TEST(SolveWithHashMap, FirstOffsetAtAPositionStays) {
  const char* item = "{\"k\": 1}";
  PassHarness s(Language::JSON, items_at(item, {20}), items_at(item, {50}));
  s.shifts() = {{20, 7}};
  NodeId c = s.before_node("object");
  match(s, [c](const code::ASTMetadata&) { return std::vector<NodeId>{c}; });
  ASSERT_TRUE(s.partner(c));
  EXPECT_EQ(s.shifts(), (ShiftMap{{20, 7}, {28, 30}}));
}

TEST(SolveWithHashMap, ReorderedMembersMarkTheContainerAndItsAncestors) {
  PassHarness s(Language::JSON, "{\"a\": 1, \"b\": [1, 2]}\n", "{\"b\": [1, 2], \"a\": 1}\n");
  match(s);
  NodeId document = s.before_meta().root(), object = s.before_node("object");
  EXPECT_EQ(s.mapping(document, s.after_meta().root()),
            (ASTMapping{Tag::HashMatch, 1, MappingKind::Match}));
  EXPECT_EQ(s.mapping(object, s.after_node("object")),
            (ASTMapping{Tag::ReorderedChildren, 1, MappingKind::Match}));
  NodeId pair_b = s.before_node("pair", "\"b\": [1, 2]");
  EXPECT_EQ(s.mapping(pair_b, s.after_node("pair", "\"b\": [1, 2]")),
            (ASTMapping{Tag::IdenticalDescendants, 0, MappingKind::Identical}));
  EXPECT_EQ(s.diff().mappings.size(), s.before_meta().node_count());
}

TEST(SolveWithHashMap, ReorderedRootPairMarksMappedAncestorsAbove) {
  // The object itself is the root pair; its mapped parent above it turns
  // from identical to changed too.
  PassHarness s(Language::JSON, "{\"a\": 1, \"b\": 2}\n", "{\"b\": 2, \"a\": 1}\n");
  NodeId document = s.before_meta().root(), object = s.before_node("object");
  s.diff().add_mapping(document, s.after_meta().root(),
                       {Tag::HashDescent, 0, MappingKind::Identical});
  match(s, [object](const code::ASTMetadata&) { return std::vector<NodeId>{object}; });
  EXPECT_EQ(s.mapping(object, s.after_node("object")),
            (ASTMapping{Tag::ReorderedChildren, 1, MappingKind::Match}));
  EXPECT_EQ(s.mapping(document, s.after_meta().root()),
            (ASTMapping{Tag::HashDescent, 1, MappingKind::Match}));
}

// Runs the matcher on one forced proposal (before, after) through a bucket
// of their own.
void propose(PassHarness& s, NodeId before, NodeId after) {
  auto index = std::make_shared<const code::NodeIndex>(std::vector<NodeId>{before});
  code::NodeTable<std::uint64_t> bucket(index, {99});
  std::vector<NodeId> ids{after};
  std::vector<std::uint64_t> hashes{99};
  code::HashIndex after_lists(ids, hashes);
  solve_with_hash_map(s.before(), s.after(), s.cache(), s.diff(), bucket, after_lists,
                      Tag::HashMatch, Tag::IdenticalDescendants, s.shifts(),
                      [before](const code::ASTMetadata&) { return std::vector<NodeId>{before}; });
}

TEST(SolveWithHashMap, ACloserMoreAlikeRivalRejectsUnlessMapped) {
  struct Case {
    const char* name;
    std::string before, after;
    // Which function definitions are proposed, and which is the rival.
    int before_nth, after_nth;
    bool rival_after;
    int rival_nth;
  };
  const std::string f = "int f(void) { return 1; }\n";
  const std::string g = "int g(void) { return 7; }\n";
  const Case cases[] = {
      {"rival after, where the before node is expected", f, f + g, 0, 1, true, 0},
      {"rival before, where the after node comes from", f + g, "int hhhhhhhhhhhhhhhhhhhhhh;\n" + g,
       0, 0, false, 1},
  };
  for (const Case& c : cases) {
    for (bool rival_mapped : {false, true}) {
      SCOPED_TRACE(fmt::format("{}, rival {}", c.name, rival_mapped ? "mapped" : "free"));
      PassHarness s(Language::C, c.before, c.after);
      NodeId b = s.before_node("function_definition", {}, c.before_nth);
      NodeId a = s.after_node("function_definition", {}, c.after_nth);
      if (rival_mapped) {
        if (c.rival_after)
          s.diff().add_mapping(s.before_meta().root(),
                               s.after_node("function_definition", {}, c.rival_nth), {});
        else
          s.diff().add_mapping(s.before_node("function_definition", {}, c.rival_nth),
                               s.after_meta().root(), {});
      }
      propose(s, b, a);
      if (!rival_mapped) {
        EXPECT_FALSE(s.partner(b));
        continue;
      }
      EXPECT_EQ(s.partner(b), a);
      EXPECT_EQ(s.mapping(b, a), (ASTMapping{Tag::HashMatch, 0, MappingKind::Match}));
      NodeId number = s.before_node("number_literal", {}, c.before_nth);
      EXPECT_EQ(s.mapping(number, s.after_node("number_literal", {}, c.after_nth)),
                (ASTMapping{Tag::IdenticalDescendants, 1, MappingKind::Update}));
    }
  }
}

TEST(SolveWithHashMap, SidesWithoutNodesMapNothing) {
  code::Code empty = code::Code::from_string("whatever", Language::Unknown);
  code::Code json = code::Code::from_string("[1]\n", Language::JSON);
  ASSERT_FALSE(empty.tree);
  for (bool before_empty : {true, false}) {
    const code::Code& before = before_empty ? empty : json;
    const code::Code& after = before_empty ? json : empty;
    NodeCache cache = NodeCache::build(before, after);
    ASTDiff diff;
    ShiftMap shifts;
    auto bm = code::metadata::metadata_of(before);
    auto am = code::metadata::metadata_of(after);
    solve_with_hash_map(before, after, cache, diff, bm->node_unordered_hash,
                        am->nodes_by_unordered_hash, Tag::HashMatch, Tag::IdenticalDescendants,
                        shifts, NodeSelectionConfig{}.to_node_list_selector());
    EXPECT_TRUE(diff.mappings.empty());
    EXPECT_TRUE(shifts.empty());
  }
}

TEST(SolveWithHashMap, ResultDoesNotDependOnNodeAddresses) {
  // Copies, moves and reordered members give the matcher many ties to
  // break; a second run with the trees at other addresses must agree.
  std::string copy = "int one(void) { return 1; }\n";
  std::string before = repeat(copy, 4) + "int two(void) { return 2; }\n" + "enum e { A, B, C };\n" +
                       repeat("int x;\n", 20) + repeat(copy, 2);
  std::string after = "enum e { C, A, B };\n" + repeat(copy, 3) + "int z;\n" +
                      repeat("int x;\n", 18) + "int two(void) { return 2; }\n" + repeat(copy, 4);
  auto run = [&](bool disturb) {
    std::vector<std::unique_ptr<code::Code>> ballast;
    if (disturb) {
      for (int i = 0; i < 3; ++i)
        ballast.push_back(
            std::make_unique<code::Code>(code::Code::from_string(before + after, Language::C)));
    }
    auto s = std::make_unique<PassHarness>(Language::C, before, after);
    match(*s);
    descend(*s);
    return s;
  };
  // The first stays alive, so the second cannot take its addresses.
  auto first = run(false);
  auto second = run(true);
  EXPECT_NE(first->before_meta().root(), second->before_meta().root());
  EXPECT_EQ(first->dump(), second->dump());
}

}  // namespace
}  // namespace diff::hash_tree_matching
