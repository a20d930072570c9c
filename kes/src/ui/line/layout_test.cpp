/*
 * Checks the way from text to rows: control characters by mode, wrapping by display width, the
 * styled pieces of a match line in each state, and the row counts that must agree with them.
 * Helpers build single items through build_items and keep their lists alive, since items only view
 * the bytes. Most row tests join the pieces of a row into plain text; those about styles look at
 * the spans themselves.
 */
#include <gtest/gtest.h>

#include <deque>

#include "common/text_width.h"
#include "ui/line/item.h"

namespace ui::line::item {
namespace {

using rg::de::ArbitraryData;
using Kind = app::AppUiState::Kind;

const app::AppStyles kStyles = app::AppStyles::make();

TEST(ControlChars, EachModeAsTheTableSays) {
  // The literal is split after \x01 because a hex escape takes every hex digit that follows, and
  // "c" is one.
  const std::string text = "a\tb\r\x01" "c\x7F d";
  const struct {
    CtrlKind kind;
    bool one_line;
    std::string in, out;
  } cases[] = {
      {CtrlKind::Hidden, false, text, "a b c d"},
      {CtrlKind::Common, false, text, "a→b¤•c•␣d"},
      {CtrlKind::All, false, text, "a␉b␍␁c␡␠d"},
      {CtrlKind::Hidden, false, "x\ny", "x\ny"},
      {CtrlKind::Common, false, "x\ny", "x¬\ny"},
      {CtrlKind::Common, true, "x\ny", "x¬y"},
      {CtrlKind::All, false, "x\ny", "x␊\ny"},
      {CtrlKind::All, true, "x\ny", "x␊y"},
      {CtrlKind::All, false, std::string("\x1F\x00", 2), "␟␀"},
      {CtrlKind::Common, false, "\xC2\x85", "\xC2\x85"},  // C1 controls pass
      {CtrlKind::All, false, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(render_control_chars(c.in, c.kind, c.one_line), c.out) << c.in;
  }
}

TEST(ControlChars, ModesCycleInOrder) {
  CtrlCharMode m;
  std::string letters;
  // Six steps over five modes, so the last letter shows the return to the start.
  for (int i = 0; i < 6; ++i, m = m.next()) letters += m.letter();
  EXPECT_EQ(letters, "HCcAaH");
}

// Joins the pieces of each row, so that tests can compare text without regard to where pieces or
// styles change.
std::vector<std::string> texts(const std::vector<term::Line>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) {
    std::string s;
    for (const auto& span : r.spans) s += span.content;
    out.push_back(s);
  }
  return out;
}

// 150 columns at width 67 make 67, 67 and 16. 134 is exactly two rows and must not leave an empty
// third one. An empty logical line still takes a row.
TEST(Wrap, BreaksAtCharactersAndMovesWideOnesWhole) {
  const struct {
    std::vector<LogicalLine> lines;
    std::uint16_t width;
    std::vector<std::string> rows;
  } cases[] = {
      {{{Piece(std::string(150, 'x'))}}, 67,
       {std::string(67, 'x'), std::string(67, 'x'), std::string(16, 'x')}},
      {{{Piece(std::string(134, 'x'))}}, 67, {std::string(67, 'x'), std::string(67, 'x')}},
      // The wide character would straddle the edge: it starts the next row.
      {{{Piece("abcd"), Piece("e世f")}}, 6, {"abcde", "世f"}},
      {{{Piece("abcdef"), Piece("世")}}, 6, {"abcdef", "世"}},
      {{{}, {Piece("a")}}, 6, {"", "a"}},
  };
  for (const auto& c : cases) {
    const auto rows = wrap_line(c.lines, c.width);
    EXPECT_EQ(texts(rows), c.rows);
    // A row may be narrower than the width, as "abcde" is at 6 when the two-column character moves
    // down, but never wider.
    for (const auto& r : rows) EXPECT_LE(r.width(), c.width);
  }
}

// Items view the bytes of their list: these lists last as long as the tests.
ItemList& keep(ItemList list) {
  // A deque does not move its elements when it grows at the end, so references returned earlier
  // stay valid.
  static std::deque<ItemList> lists;
  return lists.emplace_back(std::move(list));
}

// The default index 1 differs from the current item 0 that context() sets, so the item is drawn as
// not current; a test wanting the current one passes 0.
Item match_item(std::string lines, std::vector<rg::de::SubMatch> subs, std::size_t index = 1,
                std::optional<std::uint64_t> line = 7) {
  rg::de::Match m;
  m.path = ArbitraryData::text("a.txt");
  m.lines = ArbitraryData::text(std::move(lines));
  m.line_number = line;
  m.submatches = subs;
  // Copies the Item out of its list; the copy still views the bytes held by the kept list.
  Item item = keep(build_items({m}))[0];
  item.index = static_cast<std::uint32_t>(index);
  return item;
}

RenderContext context(Kind state, std::optional<std::string> replacement = std::nullopt,
                      std::uint16_t width = 67, CtrlCharMode mode = {}) {
  RenderContext ctx;
  ctx.styles = &kStyles;
  ctx.state = state;
  ctx.current_item = 0;
  ctx.replacement = std::move(replacement);
  ctx.width = width;
  ctx.mode = mode;
  return ctx;
}

// "bar" takes bytes 4 to 7. The preview shows old and new text side by side, while the confirm
// state leaves an empty piece in place of the old text. The final line feed adds no piece in any
// of them.
TEST(Rows, AMatchLineInEachState) {
  Item item = match_item("foo bar\n", {{ArbitraryData::text("bar"), 4, 7}});
  using P = std::pair<std::string, term::Style>;
  const struct {
    Kind state;
    std::optional<std::string> replacement;
    std::vector<P> pieces;
  } cases[] = {
      {Kind::SelectMatches, std::nullopt,
       {{"7:", kStyles.dim}, {"foo ", kStyles.normal}, {"bar", kStyles.selected_match}}},
      {Kind::InputReplacement, "baz",
       {{"7:", kStyles.dim}, {"foo ", kStyles.normal}, {"bar", kStyles.replaced_text},
        {"baz", kStyles.replacement_text}}},
      {Kind::ConfirmReplacement, "baz",
       {{"7:", kStyles.dim}, {"foo ", kStyles.normal}, {"", kStyles.normal},
        {"baz", kStyles.replacement_text}}},
  };
  for (const auto& c : cases) {
    const auto rows = item.to_rows(context(c.state, c.replacement));
    ASSERT_EQ(rows.size(), 1u);
    std::vector<P> got;
    for (const auto& s : rows[0].spans) got.emplace_back(s.content, s.style);
    EXPECT_EQ(got, c.pieces);
  }
  // A submatch that is not selected keeps its text in the normal style and gets no replacement.
  item.sub_items()[0].selected = false;
  const auto rows = item.to_rows(context(Kind::InputReplacement, "baz"));
  EXPECT_EQ(texts(rows), std::vector<std::string>{"7:foo bar"});
  EXPECT_EQ(rows[0].spans[2].style, kStyles.normal);
}

TEST(Rows, TheCurrentSubmatchAndItem) {
  // Index 0 makes this the current item. Its spans are the gutter, "a", the space and "b", so the
  // second submatch is span 3.
  Item item = match_item("a b\n", {{ArbitraryData::text("a"), 0, 1}, {ArbitraryData::text("b"), 2, 3}}, 0);
  item.sub_items()[1].selected = false;
  RenderContext ctx = context(Kind::SelectMatches);
  ctx.current_submatch = 1;
  const auto rows = item.to_rows(ctx);
  ASSERT_EQ(rows[0].spans.size(), 4u);
  EXPECT_EQ(rows[0].spans[0].style, kStyles.current_line);  // the gutter takes the base style
  EXPECT_EQ(rows[0].spans[1].style, kStyles.selected_match);
  EXPECT_EQ(rows[0].spans[3].style, kStyles.current_deselected_match);
}

TEST(Rows, MultiLineMatchesAndReplacements) {
  // A match over two lines, a replacement over two lines.
  Item item = match_item("ab\ncd\n", {{ArbitraryData::text("b\nc"), 1, 4}});
  EXPECT_EQ(texts(item.to_rows(context(Kind::SelectMatches))),
            (std::vector<std::string>{"7:ab", "8:cd"}));
  EXPECT_EQ(texts(item.to_rows(context(Kind::InputReplacement, "X\nY"))),
            (std::vector<std::string>{"7:ab", "-:cX", "+:Yd"}));
  // With one_line the line feeds are symbols only, so even the final one shows and nothing breaks
  // the row.
  EXPECT_EQ(texts(item.to_rows(context(Kind::SelectMatches, {}, 67, {CtrlKind::Common, true}))),
            (std::vector<std::string>{"7:ab¬cd¬"}));
  // A line break between two submatches stays inside its piece.
  Item two = match_item("ab\ncd\n", {{ArbitraryData::text("a"), 0, 1}, {ArbitraryData::text("d"), 4, 5}});
  EXPECT_EQ(texts(two.to_rows(context(Kind::SelectMatches))),
            (std::vector<std::string>{"7:ab¬cd"}));
  // The symbol stands in for the break inside the piece, and the final one stays although its line
  // feed is dropped.
  EXPECT_EQ(texts(two.to_rows(context(Kind::SelectMatches, {}, 67, {CtrlKind::All, false}))),
            (std::vector<std::string>{"7:ab␊cd␊"}));
}

TEST(Rows, CountsAndSubmatchRowsFollowTheRows) {
  // The first "foo" starts at byte 101 and the second at 206. With the two columns of "7:" they
  // begin at columns 103 and 208, thus on rows 1 and 3 at width 67.
  const std::string long_line = std::string(100, 'x') + " foo " + std::string(100, 'y') + " foo\n";
  const std::vector<Item> items = {
      match_item(long_line, {{ArbitraryData::text("foo"), 101, 104}, {ArbitraryData::text("foo"), 206, 209}}),
      match_item("ab\ncd\nef\n", {{ArbitraryData::text("b\ncd\ne"), 1, 7}}),
      match_item("x\n", {}),
      match_item(std::string(66, 'w') + "世界\n", {{ArbitraryData::text("界"), 69, 72}}, 1, 123),
  };
  for (CtrlCharMode mode : {CtrlCharMode{}, CtrlCharMode{CtrlKind::Common, false},
                            CtrlCharMode{CtrlKind::All, true}}) {
    // Taken by value because line_count writes its cache into the item; each mode then starts with
    // an empty cache.
    for (Item item : items) {
      RenderContext ctx = context(Kind::SelectMatches, {}, 67, mode);
      const auto rows = item.to_rows(ctx);
      EXPECT_EQ(item.line_count(67, mode), rows.size());
      for (std::size_t s = 0; s < item.sub_items().size(); ++s) {
        // The row holding the submatch's first piece.
        const std::size_t row = item.row_of_submatch(s, 67, mode);
        ASSERT_LT(row, rows.size());
        // The first byte is enough to find the piece, even for a wide character, since starts_with
        // compares bytes. Where the text has no width, any piece in the right style will do.
        const std::string first(common::text_width(item.sub_items()[s].match.value) > 0
                                    ? item.sub_items()[s].match.value.substr(0, 1)
                                    : "");
        bool found = false;
        for (const auto& span : rows[row].spans) {
          found |= span.style == kStyles.selected_match && span.content.starts_with(first);
        }
        EXPECT_TRUE(found) << s;
      }
    }
  }
}

TEST(Rows, TheCountCacheFollowsTheMode) {
  Item item = match_item("ab\ncd\n", {{ArbitraryData::text("a"), 0, 1}});
  // The line feed lies after the submatch, thus in the text between, and does not break the row.
  // The context line below has the same text and takes two.
  EXPECT_EQ(item.line_count(67, {CtrlKind::Common, false}), 1u);
  rg::de::Context c;
  c.lines = ArbitraryData::text("ab\ncd\n");
  Item context_item = keep(build_items({c}))[0];
  EXPECT_EQ(context_item.line_count(67, {CtrlKind::Common, false}), 2u);
  EXPECT_EQ(context_item.line_count(67, {CtrlKind::Common, true}), 1u);
  // Going back to the first mode must give 2 again, not the 1 cached for the mode in between.
  EXPECT_EQ(context_item.line_count(67, {CtrlKind::Common, false}), 2u);
}

TEST(FileGroup, MatchLinesUpToTheFilesEnd) {
  std::vector<Item> items(6);
  const ItemKind kinds[] = {ItemKind::Begin, ItemKind::Match, ItemKind::Context,
                            ItemKind::Match, ItemKind::End, ItemKind::Begin};
  for (std::size_t i = 0; i < 6; ++i) items[i].kind = kinds[i];
  // From the header both matches are found and the context line is passed over. Starting at item 3
  // leaves out the match before it, and a start on the End, or on a header with nothing behind it,
  // gives none.
  EXPECT_EQ(file_group(items, 0), (std::vector<std::size_t>{1, 3}));
  EXPECT_EQ(file_group(items, 3), (std::vector<std::size_t>{3}));
  EXPECT_TRUE(file_group(items, 4).empty());
  EXPECT_TRUE(file_group(items, 5).empty());
}

}  // namespace
}  // namespace ui::line::item
