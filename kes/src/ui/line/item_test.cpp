/*
 * Checks how messages become items: their kinds and order, the end of the list at the first
 * summary, and the ownership of the texts. The first two tests build lists from message values,
 * while the last goes through the JSON parser and then destroys its input, so that only the list's
 * own copies can satisfy the checks.
 */
#include "ui/line/item.h"

#include <gtest/gtest.h>

namespace ui::line::item {
namespace {

using rg::de::ArbitraryData;
using rg::de::DataView;

// The fixed line holds "foo" at 0 to 3 and again at 8 to 11, the offsets that callers pass.
rg::de::Match match(std::vector<rg::de::SubMatch> subs) {
  rg::de::Match m;
  m.path = ArbitraryData::text("a.txt");
  m.lines = ArbitraryData::text("foo bar foo\n");
  m.submatches = std::move(subs);
  return m;
}

TEST(BuildItems, OneItemPerMessageUntilTheSummary) {
  rg::de::Context context;
  // Given a submatch on purpose, to show below that the item drops it.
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
  ItemList built = build_items(messages);
  // Eight messages give five items: the first summary closes the list, so the header and the
  // second summary after it are dropped. The elapsed second checked at the end shows that the
  // first summary is the one kept.
  ASSERT_EQ(built.size(), 5u);
  const ItemKind kinds[] = {ItemKind::Begin, ItemKind::Match, ItemKind::Context, ItemKind::Match,
                            ItemKind::End};
  for (std::size_t i = 0; i < built.size(); ++i) {
    EXPECT_EQ(built[i].index, i);
    EXPECT_EQ(built[i].kind, kinds[i]);
  }
  EXPECT_EQ(built[0].path(), DataView(ArbitraryData::text("a.txt")));
  EXPECT_EQ(built[1].path(), DataView(ArbitraryData::text("a.txt")));
  EXPECT_EQ(built[1].lines(), DataView(ArbitraryData::text("foo bar foo\n")));
  EXPECT_EQ(built[4].path(), DataView());
  const auto& subs = built[1].sub_items();
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_EQ(subs[1].index, 1u);
  EXPECT_EQ(subs[1].start, 8u);
  EXPECT_EQ(subs[1].match, DataView(ArbitraryData::text("foo")));
  EXPECT_TRUE(subs[0].selected && subs[1].selected);
  // A context line's submatches are never selectable.
  EXPECT_TRUE(built[2].sub_items().empty());
  ASSERT_TRUE(built.summary());
  EXPECT_EQ(built.summary()->elapsed_total.secs, 1u);
}

TEST(BuildItems, NoSummary) {
  ItemList built = build_items({rg::de::Begin{}, match({})});
  EXPECT_EQ(built.size(), 2u);
  EXPECT_FALSE(built.summary());
}

TEST(BuildItems, TextsOutliveTheMessagesAndTheMove) {
  // Paths repeat, escapes are resolved, a submatch may differ from the
  // bytes it names (a hand-made file), and Base64 stays as received.
  const std::string lines[] = {
      R"({"type":"begin","data":{"path":{"text":"a\u0041.txt"}}})",
      R"({"type":"match","data":{"path":{"text":"a\u0041.txt"},"lines":{"text":"x\ty foo\n"},"line_number":1,"absolute_offset":0,"submatches":[{"match":{"text":"foo"},"start":4,"end":7},{"match":{"text":"bar"},"start":0,"end":3},{"match":{"bytes":"/w=="},"start":9,"end":20}]}})",
      R"({"type":"end","data":{"path":{"bytes":"YUEudHh0"},"binary_offset":5,"stats":{"elapsed":{"secs":0,"nanos":0,"human":"0s"},"searches":1,"searches_with_match":1,"bytes_searched":9,"bytes_printed":7,"matched_lines":1,"matches":1}}})",
  };
  ItemList list;
  {
    rg::de::MessageParser parser;
    for (const auto& line : lines) {
      // Each line is parsed from a scratch copy that is overwritten right after the add, and the
      // parser ends with this block. A view left pointing at either would not hold the expected
      // text.
      std::string copy = line;
      auto m = parser.parse(copy);
      ASSERT_TRUE(m) << m.error().message();
      list.add(**m);
      copy.assign(copy.size(), '#');
    }
  }
  ItemList moved = std::move(list);
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_EQ(moved[0].path(), DataView(ArbitraryData::text("aA.txt")));
  // Equal addresses, not just equal text: the header and the match share one stored path, even
  // after the move.
  EXPECT_EQ(moved[1].path().value.data(), moved[0].path().value.data());
  EXPECT_EQ(moved[1].lines(), DataView(ArbitraryData::text("x\ty foo\n")));
  const auto& subs = moved[1].sub_items();
  ASSERT_EQ(subs.size(), 3u);
  EXPECT_EQ(subs[0].match, DataView(ArbitraryData::text("foo")));
  // The bytes at 0 to 3 are "x\ty", so this text cannot be viewed in the line and has its own
  // copy.
  EXPECT_EQ(subs[1].match, DataView(ArbitraryData::text("bar")));
  EXPECT_EQ(subs[2].match, DataView(ArbitraryData::base64("/w==")));
  // Offsets past the 8 bytes of the line are stored as received; only the layout cuts them down.
  EXPECT_EQ(subs[2].end, 20u);
  EXPECT_EQ(moved[2].path(), DataView(ArbitraryData::base64("YUEudHh0")));
  EXPECT_EQ(moved[2].binary_offset(), 5u);
}

}  // namespace
}  // namespace ui::line::item
