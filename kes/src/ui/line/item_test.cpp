#include "ui/line/item.h"

#include <gtest/gtest.h>

namespace ui::line::item {
namespace {

using rg::de::ArbitraryData;

rg::de::Match match(std::vector<rg::de::SubMatch> subs) {
  rg::de::Match m;
  m.path = ArbitraryData::text("a.txt");
  m.lines = ArbitraryData::text("foo bar foo\n");
  m.submatches = std::move(subs);
  return m;
}

TEST(BuildItems, OneItemPerMessageUntilTheSummary) {
  rg::de::Context context;
  context.submatches = {{ArbitraryData::text("x"), 0, 1}};
  std::vector<rg::de::RgMessage> messages = {
      rg::de::Begin{ArbitraryData::text("a.txt")},
      match({{ArbitraryData::text("foo"), 0, 3}, {ArbitraryData::text("foo"), 8, 11}}),
      context,
      match({}),
      rg::de::End{},
      rg::de::Summary{.elapsed_total = {.secs = 1}},
      rg::de::Begin{ArbitraryData::text("dropped.txt")},
      rg::de::Summary{},
  };
  BuiltItems built = build_items(messages);
  ASSERT_EQ(built.items.size(), 5u);
  const ItemKind kinds[] = {ItemKind::Begin, ItemKind::Match, ItemKind::Context, ItemKind::Match,
                            ItemKind::End};
  for (std::size_t i = 0; i < built.items.size(); ++i) {
    EXPECT_EQ(built.items[i].index, i);
    EXPECT_EQ(built.items[i].kind, kinds[i]);
    EXPECT_EQ(built.items[i].message, messages[i]);
  }
  const auto& subs = built.items[1].sub_items;
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_EQ(subs[1].index, 1u);
  EXPECT_EQ(subs[1].sub_match.start, 8u);
  EXPECT_TRUE(subs[0].selected && subs[1].selected);
  // A context line's submatches are never selectable.
  EXPECT_TRUE(built.items[2].sub_items.empty());
  ASSERT_TRUE(built.summary);
  EXPECT_EQ(built.summary->elapsed_total.secs, 1u);
}

TEST(BuildItems, NoSummary) {
  BuiltItems built = build_items({rg::de::Begin{}, match({})});
  EXPECT_EQ(built.items.size(), 2u);
  EXPECT_FALSE(built.summary);
}

}  // namespace
}  // namespace ui::line::item
