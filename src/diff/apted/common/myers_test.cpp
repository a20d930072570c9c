#include "diff/apted/common/myers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>

#include "code/code.h"

namespace diff::apted::common::myers {
namespace {

using Keys = std::vector<std::uint64_t>;

std::size_t dp_lcs_length(const Keys& a, const Keys& b) {
  std::vector<std::size_t> prev(b.size() + 1, 0), cur(b.size() + 1, 0);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      cur[j] = a[i - 1] == b[j - 1] ? prev[j - 1] + 1 : std::max(prev[j], cur[j - 1]);
    }
    std::swap(prev, cur);
  }
  return prev[b.size()];
}

void expect_valid_common_subsequence(const Keys& a, const Keys& b, const std::vector<Match>& ms) {
  for (std::size_t k = 0; k < ms.size(); ++k) {
    ASSERT_LT(ms[k].first, a.size());
    ASSERT_LT(ms[k].second, b.size());
    EXPECT_EQ(a[ms[k].first], b[ms[k].second]);
    if (k > 0) {
      EXPECT_LT(ms[k - 1].first, ms[k].first);
      EXPECT_LT(ms[k - 1].second, ms[k].second);
    }
  }
}

// A sequence of `n` keys drawn from `alphabet` values, small alphabets
// giving many equal keys.
Keys random_keys(std::mt19937_64& rng, std::size_t n, std::uint64_t alphabet) {
  Keys out(n);
  std::uniform_int_distribution<std::uint64_t> pick(0, alphabet - 1);
  for (auto& k : out) k = pick(rng);
  return out;
}

Keys iota_keys(std::size_t n, std::uint64_t from) {
  Keys out(n);
  std::iota(out.begin(), out.end(), from);
  return out;
}

TEST(MyersLcs, MatchesDynamicProgrammingOnRandomSequences) {
  std::mt19937_64 rng(7);
  for (int round = 0; round < 600; ++round) {
    const std::uint64_t alphabet = std::uint64_t{1} << (round % 6);  // 1 to 32 values
    Keys a = random_keys(rng, rng() % 60, alphabet);
    Keys b = random_keys(rng, rng() % 60, alphabet);
    auto ms = myers_lcs(a, b, 10000);
    ASSERT_TRUE(ms.has_value());
    expect_valid_common_subsequence(a, b, *ms);
    EXPECT_EQ(ms->size(), dp_lcs_length(a, b)) << "round " << round;
  }
}

TEST(MyersLcs, MatchesDynamicProgrammingOnEditedSequences) {
  // Mostly equal sequences with scattered edits, the shape of real diffs.
  std::mt19937_64 rng(11);
  for (int round = 0; round < 100; ++round) {
    Keys a = random_keys(rng, 200 + rng() % 200, 1000);
    Keys b;
    for (auto key : a) {
      const auto r = rng() % 20;
      if (r == 0) continue;
      if (r == 1) b.push_back(rng() % 1000);
      b.push_back(key);
    }
    auto ms = myers_lcs(a, b, 1000);
    ASSERT_TRUE(ms.has_value());
    expect_valid_common_subsequence(a, b, *ms);
    EXPECT_EQ(ms->size(), dp_lcs_length(a, b));
  }
}

TEST(MyersLcs, EmptySideGivesEmptyList) {
  Keys some{1, 2, 3};
  for (auto [a, b] : {std::pair{Keys{}, some}, std::pair{some, Keys{}}, std::pair{Keys{}, Keys{}}}) {
    auto ms = myers_lcs(a, b, 0);
    ASSERT_TRUE(ms.has_value());
    EXPECT_TRUE(ms->empty());
  }
}

TEST(MyersLcs, TieTakesDeletionsFirst) {
  auto ms = myers_lcs(Keys{1, 2}, Keys{2, 1}, 10);
  ASSERT_TRUE(ms.has_value());
  EXPECT_EQ(*ms, (std::vector<Match>{{1, 0}}));
}

TEST(MyersLcs, NothingInCommon) {
  const Keys a = iota_keys(3000, 0), b = iota_keys(3000, 10000);
  EXPECT_FALSE(myers_lcs(a, b, 1000).has_value());
  EXPECT_FALSE(myers_lcs(a, b, 5999).has_value());
  auto ms = myers_lcs(a, b, 10000);
  ASSERT_TRUE(ms.has_value());
  EXPECT_TRUE(ms->empty());
}

// a and b share `common` keys in the middle and each has `own` keys of its
// own around them, so their distance is exactly 2 * own.
std::pair<Keys, Keys> pair_at_distance(std::size_t own, std::size_t common) {
  Keys a = iota_keys(own / 2, 1'000'000), b = iota_keys(own / 2, 2'000'000);
  Keys mid = iota_keys(common, 0);
  a.insert(a.end(), mid.begin(), mid.end());
  b.insert(b.end(), mid.begin(), mid.end());
  Keys ta = iota_keys(own - own / 2, 3'000'000), tb = iota_keys(own - own / 2, 4'000'000);
  a.insert(a.end(), ta.begin(), ta.end());
  b.insert(b.end(), tb.begin(), tb.end());
  return {a, b};
}

TEST(MyersLcs, BudgetBoundary) {
  // Distances inside the traced iterations, at their edge and past it.
  for (std::size_t distance : {2, 40, 2046, 2048, 2050, 3000}) {
    auto [a, b] = pair_at_distance(distance / 2, 25);
    auto ms = myers_lcs(a, b, distance);
    ASSERT_TRUE(ms.has_value()) << distance;
    EXPECT_EQ(ms->size(), 25u) << distance;
    expect_valid_common_subsequence(a, b, *ms);
    EXPECT_FALSE(myers_lcs(a, b, distance - 1).has_value()) << distance;
  }
}

// The match list of one traced search over all iterations, as the plain
// algorithm without a replay gives it.
std::vector<Match> traced_reference(const Keys& a, const Keys& b) {
  const std::size_t budget = a.size() + b.size();
  std::vector<std::uint64_t> v(2 * budget + 3, 0);
  std::vector<std::uint32_t> trace;
  auto d = myers_forward(a, b, budget, v, {0, budget, false}, &trace);
  EXPECT_TRUE(d.has_value());
  return backtrack_myers(trace, a.size(), b.size(), *d);
}

TEST(MyersLcs, StagedTraceGivesTheTracedResult) {
  // Scripts that end in the second and later stages of the traced
  // iterations.
  std::mt19937_64 rng(9);
  for (std::size_t size : {150, 300, 700}) {
    Keys a = random_keys(rng, size, 30);
    Keys b = random_keys(rng, size, 30);
    auto ms = myers_lcs(a, b, 10000);
    ASSERT_TRUE(ms.has_value());
    const std::size_t distance = a.size() + b.size() - 2 * ms->size();
    ASSERT_GT(distance, 128u) << size;
    ASSERT_LE(distance, 2048u) << size;
    EXPECT_EQ(*ms, traced_reference(a, b)) << size;
  }
}

TEST(MyersLcs, ReplayGivesTheTracedResult) {
  // Scripts longer than the traced iterations, with ties and repeated keys,
  // must come out pair for pair as a single traced search gives them.
  std::mt19937_64 rng(3);
  for (int round = 0; round < 4; ++round) {
    Keys a = random_keys(rng, 1500 + rng() % 500, 40 + round * 300);
    Keys b = random_keys(rng, 1500 + rng() % 500, 40 + round * 300);
    auto ms = myers_lcs(a, b, 10000);
    ASSERT_TRUE(ms.has_value());
    const std::size_t distance = a.size() + b.size() - 2 * ms->size();
    ASSERT_GT(distance, 2048u) << round;
    EXPECT_EQ(*ms, traced_reference(a, b)) << round;
    EXPECT_EQ(ms->size(), dp_lcs_length(a, b));
  }
}

TEST(MyersForward, CountsCommonKeysWithoutTrace) {
  // The container text detail's use: common = (n + m - d) / 2.
  Keys a{1, 2, 3, 4, 5}, b{1, 9, 3, 4, 8, 5};
  const std::size_t budget = a.size() + b.size();
  std::vector<std::uint64_t> v(2 * budget + 3, 0);
  auto d = myers_forward(a, b, budget, v, {0, budget, false}, nullptr);
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ((a.size() + b.size() - *d) / 2, 4u);
  std::vector<std::uint64_t> fresh(2 * budget + 3, 0);
  EXPECT_FALSE(myers_forward(a, b, budget, fresh, {0, 0, true}, nullptr).has_value());
}

}  // namespace
}  // namespace diff::apted::common::myers

namespace diff::apted::common::myers {
namespace {

std::string c_declarations(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += "int a" + std::to_string(i) + ";\n";
  return out;
}

// A JSON array of `count` numbers has 2 * count + 1 children.
std::string json_array(int count) {
  std::string out = "[";
  for (int i = 0; i < count; ++i) out += (i ? "," : "") + std::to_string(i);
  return out + "]";
}

TEST(FlatChildren, FromFiftyChildrenOn) {
  for (int count : {49, 50}) {
    auto code = code::Code::from_string(c_declarations(count), code::Language::C);
    ASSERT_TRUE(code.metadata.ast.has_value());
    const auto& tree = *code.metadata.ast;
    const code::NodeId root = tree.root();
    ASSERT_EQ(tree.node_metadata.at(root).children.size(), static_cast<std::size_t>(count));
    auto children = flat_children(root, tree);
    if (count == 49) {
      EXPECT_FALSE(children.has_value());
    } else {
      ASSERT_TRUE(children.has_value());
      EXPECT_TRUE(std::equal(children->begin(), children->end(),
                             tree.node_metadata.at(root).children.begin(),
                             tree.node_metadata.at(root).children.end()));
    }
  }
}

TEST(SoleFlatChild, ExactlyOneFlatChild) {
  struct Case {
    std::string text;
    std::optional<std::size_t> want;  // index of the child among the root array's children
  } cases[] = {
      {"[" + json_array(25) + ",[1]]", 1},
      {"[[1]," + json_array(25) + "]", 3},
      {"[" + json_array(25) + "," + json_array(30) + "]", std::nullopt},
      {"[[1],[2]]", std::nullopt},
  };
  for (const auto& c : cases) {
    auto code = code::Code::from_string(c.text, code::Language::JSON);
    ASSERT_TRUE(code.metadata.ast.has_value());
    const auto& tree = *code.metadata.ast;
    // document -> outer array
    const code::NodeId outer = tree.node_metadata.at(tree.root()).children[0];
    const auto& children = tree.node_metadata.at(outer).children;
    auto got = sole_flat_child(outer, tree);
    if (c.want) {
      ASSERT_TRUE(got.has_value()) << c.text;
      EXPECT_EQ(*got, children[*c.want]) << c.text;
    } else {
      EXPECT_FALSE(got.has_value()) << c.text;
    }
  }
  auto code = code::Code::from_string("[1]", code::Language::JSON);
  EXPECT_FALSE(sole_flat_child(0, *code.metadata.ast).has_value());
  EXPECT_FALSE(flat_children(0, *code.metadata.ast).has_value());
}

}  // namespace
}  // namespace diff::apted::common::myers

#include "diff/apted/apted_test_util.h"
#include "diff/apted/common/resolve.h"
#include "diff/ast_diff.h"

namespace diff::apted::common::myers {
namespace {

using testing::leaf;
using testing::node;
using testing::Tree;

const diff::ASTMapping kEarlier{diff::MappingOrigin::Tag::HashMatch, 0, diff::MappingKind::Identical};

TEST(AnchoredSegments, CutAtMappedChildrenInOrder) {
  const std::vector<code::NodeId> b{1, 2, 3, 4, 5}, a{11, 12, 13, 14, 15};
  diff::ASTDiff diff;
  EXPECT_EQ(split_into_anchored_segments(b, a, diff), (std::vector<Segment>{{b, a}}));
  diff.add_mapping(2, 14, kEarlier);  // an anchor
  diff.add_mapping(4, 12, kEarlier);  // behind the anchor's partner: no anchor, in no segment
  EXPECT_EQ(split_into_anchored_segments(b, a, diff),
            (std::vector<Segment>{{{1}, {11, 13}}, {{3, 5}, {15}}}));
  diff.add_mapping(5, 15, kEarlier);  // the last child an anchor: an empty last segment
  EXPECT_EQ(split_into_anchored_segments(b, a, diff).back(), Segment{});
}

// int f<name>(void) { return <value>; } for each (name, value).
std::string functions(const std::vector<std::pair<int, std::string>>& list) {
  std::string text;
  for (const auto& [name, value] : list)
    text += "int f" + std::to_string(name) + "(void) { return " + value + "; }\n";
  return text;
}

// Sixty functions, one edited and two swapped: identical ones align by
// hash, the moved and the edited ones find their partners by name.
TEST(ResolveChildSequence, FlatFilesPairMembersByName) {
  std::vector<std::pair<int, std::string>> list;
  for (int i = 0; i < 60; ++i) list.emplace_back(i, std::to_string(i));
  const std::string before_text = functions(list);
  list[10].second = "10 + 1";
  std::swap(list[3], list[50]);
  const std::string after_text = functions(list);
  auto before = code::Code::from_string(before_text, code::Language::C);
  auto after = code::Code::from_string(after_text, code::Language::C);
  const auto& bm = *before.metadata.ast;
  const auto& am = *after.metadata.ast;
  diff::ASTDiff diff;
  resolve::resolve_forest({bm.root()}, {am.root()}, bm, am, 0, "lbl", diff);
  EXPECT_EQ(diff.mappings.at({bm.root(), am.root()}).origin, diff::MappingOrigin::Tag::ResolveForest);
  const auto& bf = bm.node_metadata.at(bm.root()).children;
  const auto& af = am.node_metadata.at(am.root()).children;
  EXPECT_EQ(diff.before_to_after.get(bf[3]), af[50]);
  EXPECT_EQ(diff.before_to_after.get(bf[50]), af[3]);
  EXPECT_EQ(diff.before_to_after.get(bf[10]), af[10]);
  EXPECT_EQ(diff.mappings.at({bf[10], af[10]}).kind, diff::MappingKind::Match);
  for (int i : {0, 9, 11, 59}) EXPECT_EQ(diff.mappings.at({bf[i], af[i]}).kind, diff::MappingKind::Identical);
}

// Nodes without a subtree hash align with nothing, not with each other.
TEST(SubtreeHashKeys, MissingHashesNeverMatch) {
  Tree b({leaf("identifier", "x"), leaf("identifier", "y")}, 10);
  Tree a({leaf("identifier", "x"), leaf("identifier", "y")}, 1000);
  b.meta.node_hash = {};
  a.meta.node_hash = {};
  const auto kb = subtree_hash_keys(b.tops(), b.meta, true);
  const auto ka = subtree_hash_keys(a.tops(), a.meta, false);
  EXPECT_EQ(myers_lcs(kb, ka, 1000), std::vector<Match>{});
  EXPECT_FALSE(same_subtree_hash(b.id(1), a.id(1), b.meta, a.meta));
}

// Leftovers of two flat nodes go to the engine as one forest only while
// they are small: 20 roots against 3 do, 21 do not.
TEST(ResolveChildSequence, FewSmallLeftoversMakeOneForest) {
  for (int extra : {20, 21}) {
    auto names = [](const char* prefix, int n) {
      std::vector<testing::Outline> out;
      for (int i = 0; i < n; ++i) out.push_back(leaf("identifier", prefix + std::to_string(i)));
      return out;
    };
    std::vector<testing::Outline> before = names("k", 30), after = names("k", 30);
    for (auto& s : names("d", extra)) before.push_back(s);
    for (auto& s : names("n", 3)) after.push_back(s);
    for (auto& s : names("m", 20)) {
      before.push_back(s);
      after.push_back(s);
    }
    Tree b({node("list", before)}, 10);
    Tree a({node("list", after)}, 1000);
    diff::ASTDiff diff;
    resolve::resolve_forest({b.id(1)}, {a.id(1)}, b.meta, a.meta, 0, "lbl", diff);
    std::size_t paired = 0;
    for (int i = 0; i < extra; ++i) paired += diff.before_to_after.is_paired(b.id(2 + 30 + i)) ? 1 : 0;
    EXPECT_EQ(paired, extra == 20 ? 3u : 0u) << extra;
    EXPECT_EQ(diff.before_to_after.node_count(), b.meta.node_count() - 1) << extra;
    EXPECT_EQ(diff.after_to_before.node_count(), a.meta.node_count() - 1) << extra;
  }
}

}  // namespace
}  // namespace diff::apted::common::myers
