#include "diff/text/render_options.h"

#include <gtest/gtest.h>

#include "common/lines.h"
#include "diff/text/ranges_test_util.h"

namespace diff::text::render_options {
namespace {

TEST(RenderOptions, PresetsAndDefault) {
  RenderOptions minimal = RenderOptions::minimal();
  RenderOptions extended = RenderOptions::extended();
  for (std::size_t i = 0; i < RenderOptions::COUNT; ++i) {
    EXPECT_FALSE(*minimal.field(i)) << OPTIONS[i].key;
    EXPECT_EQ(*extended.field(i), i != 2) << OPTIONS[i].key;
  }
  EXPECT_EQ(RenderOptions{}, extended);
  EXPECT_EQ(preset_options(Preset::Minimal), minimal);
  EXPECT_EQ(preset_name(Preset::Extended), "Extended");
}

TEST(RenderOptions, ToggleFlipsOnlyItsIndex) {
  RenderOptions options;
  options.toggle(2);
  EXPECT_TRUE(options.whole_pair_updates);
  options.toggle(2);
  EXPECT_EQ(options, RenderOptions{});
  options.toggle(10);
  options.toggle(static_cast<std::size_t>(-1));
  EXPECT_EQ(options, RenderOptions{});
  options.toggle(9);
  EXPECT_FALSE(options.whole_word_updates);
  EXPECT_EQ(options.field(10), nullptr);
}

}  // namespace
}  // namespace diff::text::render_options

namespace diff::text::render_options {
namespace {

using testing::entry;
using text_range::TextRange;
constexpr auto Move = TextOperation::Move;
constexpr auto Update = TextOperation::Update;
constexpr auto Insert = TextOperation::Insert;
constexpr auto Delete = TextOperation::Delete;
constexpr auto Identical = TextOperation::Identical;

RenderOptions with(std::initializer_list<std::size_t> on) {
  RenderOptions options = RenderOptions::minimal();
  for (std::size_t i : on) *options.field(i) = true;
  return options;
}
constexpr std::size_t kLeading = 0, kStructural = 1, kInterior = 7, kTrailing = 8;

struct ApplyCase {
  std::string name;
  std::string text;
  std::vector<RangeMatch> input;
  RenderOptions options;
  std::vector<RangeMatch> expected;
};

TEST(RangesForOptions, Cases) {
  const std::string indented = "{\n        return x\n}\n";
  const std::string deleted = "a\nb\nc\n  one  \n   \n  two\nd\n";
  const TextRange d1{0, 1, 0, 1}, d2{0, 2, 0, 2};
  const ApplyCase cases[] = {
      {"added line takes its indentation", indented, {entry(Insert, {1, 8, 2, 0})}, with({kLeading}),
       {entry(Insert, {1, 0, 1, 16})}},
      {"without the option only the code", indented, {entry(Insert, {1, 8, 2, 0})}, with({}),
       {entry(Insert, {1, 8, 1, 16})}},
      {"a row with unchanged code keeps its indentation uncolored", indented,
       {entry(Identical, {1, 8, 1, 14}), entry(Insert, {1, 15, 1, 16})}, with({kLeading}),
       {entry(Identical, {1, 8, 1, 14}), entry(Insert, {1, 15, 1, 16})}},
      {"anchored row keeps column 8", indented,
       {entry(Insert, {1, 8, 2, 0}), entry(Identical, {1, 16, 2, 0})}, with({kLeading}),
       {entry(Insert, {1, 8, 1, 16}), entry(Identical, {1, 16, 2, 0})}},
      {"deleted rows split around a blank row", deleted, {entry(Delete, {3, 0, 6, 0}, d1)}, with({}),
       {entry(Delete, {3, 2, 3, 5}, d1), entry(Delete, {5, 2, 5, 5}, d1)}},
      {"deleted rows kept whole with indentation", deleted, {entry(Delete, {3, 0, 6, 0}, d1)},
       with({kLeading}), {entry(Delete, {3, 0, 5, 5}, d1)}},
      {"shifted brackets alone are not colored", "  })\nx\n", {entry(Move, {0, 2, 1, 0}, d1)},
       with({kLeading}), {}},
      {"brackets with code survive, trimmed", "}) foo  \n", {entry(Move, {0, 0, 1, 0}, d1)},
       with({}), {entry(Move, {0, 0, 0, 6}, d1)}},
      {"brackets colored with the option", "  })\nx\n", {entry(Move, {0, 2, 1, 0}, d1)},
       with({kStructural}), {entry(Move, {0, 2, 0, 4}, d1)}},
      {"an empty one-row move is not structural", "x\n", {entry(Move, {0, 1, 0, 1}, d1)}, with({}),
       {}},
      {"added trailing spaces kept with the option", "x  \n", {entry(Insert, {0, 1, 0, 3}, d1)},
       with({kTrailing}), {entry(Insert, {0, 1, 0, 3}, d1)}},
      {"added trailing spaces before a carriage return", "x  \r\n",
       {entry(Insert, {0, 1, 0, 3}, d1)}, with({kTrailing}), {entry(Insert, {0, 1, 0, 3}, d1)}},
      {"added trailing spaces vanish without it", "x  \n", {entry(Insert, {0, 1, 0, 3}, d1)},
       with({kLeading}), {}},
      {"blank between update and move takes the move", "a  b\n",
       {entry(Update, {0, 0, 0, 1}, d1), entry(Move, {0, 3, 0, 4}, d2)}, with({kInterior}),
       {entry(Update, {0, 0, 0, 1}, d1), entry(Move, {0, 3, 0, 4}, d2),
        entry(Move, {0, 1, 0, 3}, d2)}},
      {"blank after a comma takes the move", "x, y\n",
       {entry(Move, {0, 0, 0, 2}, d1), entry(Insert, {0, 3, 0, 4}, d2)}, with({kInterior}),
       {entry(Move, {0, 0, 0, 2}, d1), entry(Insert, {0, 3, 0, 4}, d2),
        entry(Move, {0, 2, 0, 3}, d1)}},
      {"blank between move and insert takes the insert", "x y\n",
       {entry(Move, {0, 0, 0, 1}, d1), entry(Insert, {0, 2, 0, 3}, d2)}, with({kInterior}),
       {entry(Move, {0, 0, 0, 1}, d1), entry(Insert, {0, 2, 0, 3}, d2),
        entry(Insert, {0, 1, 0, 2}, d2)}},
      {"no-break space is no blank", "a\u00a0b\n",
       {entry(Insert, {0, 0, 0, 1}, d1), entry(Insert, {0, 3, 0, 4}, d2)}, with({kInterior}),
       {entry(Insert, {0, 0, 0, 1}, d1), entry(Insert, {0, 3, 0, 4}, d2)}},
      {"line feed is no blank", "a\nb\n",
       {entry(Insert, {0, 0, 0, 1}, d1), entry(Insert, {1, 0, 1, 1}, d2)}, with({kInterior}),
       {entry(Insert, {0, 0, 0, 1}, d1), entry(Insert, {1, 0, 1, 1}, d2)}},
      {"positions past the text", "ab",
       {entry(Move, {0, 0, 1, 0}, d1), entry(Delete, {0, 1, 7, 3}, d1),
        entry(Insert, {5, 0, 6, 0}, d1)},
       with({kInterior}), {entry(Move, {0, 0, 1, 0}, d1), entry(Delete, {0, 1, 0, 2}, d1)}},
  };
  for (const ApplyCase& c : cases) {
    auto out = ranges_for_options(c.input, c.text, c.options);
    EXPECT_EQ(out, c.expected) << c.name << "\n" << testing::dump(out, c.text);
  }
}

TEST(RangesForOptions, UncoloredEntriesPassEveryOption) {
  const std::string text = "  a  \n\tb\n";
  const std::vector<RangeMatch> input = {entry(Identical, {0, 0, 1, 0}, {0, 0, 0, 3}),
                                         entry(TextOperation::NotYetSet, {1, 0, 9, 9}),
                                         entry(Identical, {0, 3, 0, 5})};
  for (unsigned bits = 0; bits < 1024; ++bits) {
    RenderOptions options;
    for (std::size_t i = 0; i < RenderOptions::COUNT; ++i) *options.field(i) = (bits >> i) & 1;
    EXPECT_EQ(ranges_for_options(input, text, options), input) << bits;
  }
}

TEST(RangesForOptions, SupportFunctions) {
  const std::vector<std::string_view> lines = common::split_lines_keeping_cr("ab \n\n  cd\n");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(trim_trailing_whitespace(entry(Move, {0, 0, 2, 2}), lines),
            entry(Move, {0, 0, 0, 2}));
  EXPECT_EQ(trim_trailing_whitespace(entry(Move, {1, 0, 2, 2}), lines), std::nullopt);
  EXPECT_EQ(trim_trailing_whitespace(entry(Move, {0, 0, 40, 2}), lines),
            entry(Move, {0, 0, 2, 4}));
  EXPECT_EQ(trim_leading_whitespace(entry(Move, {0, 2, 2, 4}), lines), entry(Move, {2, 2, 2, 4}));
  EXPECT_EQ(trim_leading_whitespace(entry(Move, {3, 0, 9, 0}), lines), std::nullopt);
  EXPECT_EQ(split_into_per_row_pieces(entry(Delete, {0, 1, 2, 9}), lines),
            (std::vector<RangeMatch>{entry(Delete, {0, 1, 0, 2}), entry(Delete, {2, 2, 2, 4})}));
  EXPECT_TRUE(is_structural_only("}) ;"));
  EXPECT_FALSE(is_structural_only(""));
  EXPECT_FALSE(is_structural_only("})."));
}

TEST(RangeMatchTypes, DebugFormsAndEquality) {
  const RangeMatch m = entry(Move, {0, 1, 2, 3}, {4, 5, 6, 7});
  EXPECT_EQ(debug_string(m),
            "RangeMatch { source: TextRange { start_row: 0, start_column: 1, end_row: 2, "
            "end_column: 3 }, destination: TextRange { start_row: 4, start_column: 5, end_row: 6, "
            "end_column: 7 }, operation: Move }");
  std::vector<RangeMatch> a = {m, entry(Insert, {1, 1, 1, 2})};
  std::vector<RangeMatch> b = a;
  EXPECT_EQ(a, b);
  b[1].operation = Delete;
  EXPECT_NE(a, b);
  EXPECT_TRUE(is_insert_or_delete(Insert));
  EXPECT_TRUE(is_insert_or_delete(Delete));
  EXPECT_FALSE(is_insert_or_delete(Update));
}

TEST(RangeMatchTypes, ClampToText) {
  struct Case {
    std::string text;
    TextRange in, out;
  };
  const Case cases[] = {
      {"ab", {0, 0, 1, 0}, {0, 0, 0, 2}},
      {"ab\ncd", {1, 5, 9, 9}, {1, 2, 1, 2}},
      {"ab\n", {0, 1, 1, 0}, {0, 1, 1, 0}},
      {"ab\ncd", {1, 1, 0, 0}, {1, 1, 1, 1}},
      {"", {3, 3, 4, 4}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clamp_to_text(c.in, text_range::SourceText(c.text)), c.out) << c.text;
  }
}

}  // namespace
}  // namespace diff::text::render_options
