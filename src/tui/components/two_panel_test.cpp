/*
 * Drives a two-panel viewer and its change map with hand-made texts and ranges, without drawing
 * the panels. Most cases install a before and an after text, move the cursor or scroll in one
 * panel and check what the other does. A range is given as start line, start column, end line and
 * end column, all counted from 0, while jump_to_line counts from 1. Panel heights are set by hand
 * before installing, because centring and paging depend on them.
 */
#include <gtest/gtest.h>

#include "testing/temp_dir.h"
#include "tui/components/diff_viewer.h"
#include "tui/term_color.h"

namespace tui::components::diff_viewer {
namespace {

using diff::text::render_options::TextOperation;

std::string numbered(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

// Forty lines each side: before line 5 moved to after line 30, before line
// 20 updated in place, after line 12 inserted (anchored at before line 10),
// the rest identical line for line.
DiffViewer viewer(std::uint16_t height = 10) {
  actions::DiffSessionData data;
  // Both sides hold the same text, so the ranges alone decide what counts as changed.
  data.before_contents = data.after_contents = numbered(40);
  data.before_ranges = {{{5, 0, 5, 6}, {30, 0, 30, 7}, TextOperation::Move},
                        {{20, 0, 20, 7}, {20, 0, 20, 7}, TextOperation::Update},
                        {{0, 0, 0, 6}, {0, 0, 0, 6}, TextOperation::Identical}};
  data.after_ranges = {{{30, 0, 30, 7}, {5, 0, 5, 6}, TextOperation::Move},
                       {{20, 0, 20, 7}, {20, 0, 20, 7}, TextOperation::Update},
                       {{12, 0, 12, 7}, {10, 0, 10, 0}, TextOperation::Insert},
                       {{0, 0, 0, 6}, {0, 0, 0, 6}, TextOperation::Identical}};
  DiffViewer v;
  v.before.height = v.after.height = height;
  v.install(data);
  return v;
}

TEST(TwoPanels, CursorMovesCarryTheOtherPanelToTheCounterpart) {
  DiffViewer v = viewer();
  v.jump_to_line(1);  // inside the identical range
  EXPECT_EQ(v.after.cursor(), (Cursor{0, 0}));
  // An identical counterpart moves the other cursor but is not highlighted.
  EXPECT_FALSE(v.after.cross_highlight);
  v.jump_to_line(6);  // the moved line
  EXPECT_EQ(v.after.cursor(), (Cursor{30, 0}));
  EXPECT_EQ(v.after.cross_highlight, (TextRange{30, 0, 30, 7}));
  EXPECT_EQ(v.before.top, 0u);   // centred: 5 - 10/2
  EXPECT_EQ(v.after.top, 25u);   // and the counterpart too
  v.move_cursor_horizontal(1);
  EXPECT_EQ(v.after.cursor(), (Cursor{30, 0}));
  v.move_cursor_vertical(1);  // off every range: the other cursor stays
  EXPECT_EQ(v.after.cursor(), (Cursor{30, 0}));
  EXPECT_FALSE(v.after.cross_highlight);
}

// Inside a range whose sides hold the same text the other cursor keeps the
// same distance from the counterpart's start, and its line is shown.
TEST(TwoPanels, TheOtherCursorKeepsItsPlaceInTheSameText) {
  actions::DiffSessionData data;
  data.before_contents = "x = 1\n" + numbered(40);
  data.after_contents = "x = 2\n" + numbered(40);
  // The first lines differ in one character; the rest is one run.
  data.before_ranges = {{{0, 4, 0, 5}, {0, 4, 0, 5}, TextOperation::Update},
                        {{1, 0, 41, 0}, {1, 0, 41, 0}, TextOperation::Identical},
                        {{0, 0, 0, 4}, {0, 0, 0, 4}, TextOperation::Identical}};
  data.after_ranges = {{{0, 4, 0, 5}, {0, 4, 0, 5}, TextOperation::Update},
                       {{1, 0, 41, 0}, {1, 0, 41, 0}, TextOperation::Identical},
                       {{0, 0, 0, 4}, {0, 0, 0, 4}, TextOperation::Identical}};
  // The same run a line further down on the after side, and a moved line.
  actions::DiffSessionData shifted = data;
  shifted.after_contents = "x = 2\nnew\n" + numbered(40);
  // Only the before side gets the new destination, since the steps below move only the before
  // cursor.
  shifted.before_ranges[1].destination = {2, 0, 42, 0};
  struct Case {
    const actions::DiffSessionData* data;
    Cursor before;
    Cursor after;
  };
  // Traced for the shifted pair: 30,3 is 29 lines below the run's start at 1,0, and 29 lines below
  // 2,0 is 31,3.
  const Case cases[] = {
      {&data, {30, 3}, {30, 3}},
      {&data, {1, 0}, {1, 0}},
      {&shifted, {30, 3}, {31, 3}},
      {&shifted, {40, 6}, {41, 6}},
      {&data, {0, 4}, {0, 4}},     // different text: the counterpart's start
      {&data, {0, 2}, {0, 2}},     // same text on one line, column carried
  };
  for (const Case& c : cases) {
    DiffViewer v;
    v.before.height = v.after.height = 10;
    v.install(*c.data);
    v.before.set_cursor_position(c.before.line, c.before.column);
    // A step of zero leaves the cursor where it was set and only brings the other panel along.
    v.move_cursor_horizontal(0);
    EXPECT_EQ(v.after.cursor(), c.after) << c.before.line << ":" << c.before.column;
    // Together these say that the cursor's line is one of the ten visible rows.
    EXPECT_LE(v.after.top, c.after.line);
    EXPECT_LT(c.after.line, v.after.top + 10u);
  }
  // Walking down a line at a time keeps the rows in step.
  DiffViewer v;
  v.before.height = v.after.height = 10;
  v.install(shifted);
  v.jump_to_line(20);
  EXPECT_EQ(v.after.cursor().line, 20u);
  EXPECT_EQ(v.after.top, v.before.top + 1);  // both centred
  for (int i = 0; i < 15; ++i) {
    v.move_cursor_vertical(1);
    EXPECT_EQ(v.after.cursor().line, v.before.cursor().line + 1);
    EXPECT_EQ(v.after.cursor().line - v.after.top, v.before.cursor().line - v.before.top);
  }
}

TEST(TwoPanels, EdgesOfTheTextStopHorizontalMoves) {
  DiffViewer v = viewer();
  v.jump_to_line(40);
  v.before.set_cursor_position(39, 99);
  v.move_cursor_horizontal(1);
  EXPECT_EQ(v.before.cursor(), (Cursor{39, 7}));
  v.before.set_cursor_position(1, 0);
  v.move_cursor_horizontal(-1);
  EXPECT_EQ(v.before.cursor(), (Cursor{0, 6}));  // end of the previous line
  v.before.set_cursor_position(0, 0);
  v.move_cursor_horizontal(-1);
  EXPECT_EQ(v.before.cursor(), (Cursor{0, 0}));
}

TEST(TwoPanels, HalfPagesAndScrolling) {
  struct Case {
    std::uint16_t height;
    std::size_t line;
  };
  // Starting from index 3, half of height 3 is rounded down to one line, giving 4, and half of
  // height 40 gives 23.
  for (const Case c : {Case{3, 4}, Case{40, 23}}) {
    DiffViewer v = viewer(c.height);
    v.jump_to_line(4);
    v.move_cursor_half_page(1);
    EXPECT_EQ(v.before.cursor().line, c.line) << c.height;
  }
  DiffViewer v = viewer();
  // Scrolling may leave just the last line in view, and each panel has its own limit: one is
  // stopped at 39 while the other still moves.
  v.before.top = 39;
  v.after.top = 3;
  v.scroll_view(1);
  EXPECT_EQ(v.before.top, 39u);  // already at the last line
  EXPECT_EQ(v.after.top, 4u);
  v.single_panel = true;
  v.scroll_view(-1);
  EXPECT_EQ(v.before.top, 38u);
  EXPECT_EQ(v.after.top, 4u);  // hidden panel stays
}

TEST(TwoPanels, JumpToLineCentresWithoutPassingTheEnd) {
  struct Case {
    std::size_t line;
    std::size_t cursor, top;
  };
  for (const Case c : {Case{0, 0, 0}, Case{21, 20, 15}, Case{500, 39, 30}}) {
    DiffViewer v = viewer();
    v.jump_to_line(c.line);
    EXPECT_EQ(v.before.cursor().line, c.cursor) << c.line;
    EXPECT_EQ(v.before.top, c.top) << c.line;
  }
}

TEST(TwoPanels, ChangeStopsFollowTheBeforeText) {
  const DiffViewer v = viewer();
  EXPECT_EQ(v.change_stops(), (std::vector<ChangeStop>{
                                  {Panel::Before, 5, 0}, {Panel::After, 12, 0}, {Panel::Before, 20, 0}}));
}

TEST(TwoPanels, JumpToChangeWrapsAndSwitchesPanels) {
  DiffViewer v = viewer();
  v.before.set_cursor_position(0, 0);
  const std::pair<Panel, std::size_t> forward[] = {
      {Panel::Before, 5}, {Panel::After, 12}, {Panel::Before, 20}, {Panel::Before, 5}};
  for (const auto& [panel, line] : forward) {
    v.jump_to_change(true);
    EXPECT_EQ(v.active, panel);
    EXPECT_EQ(v.active_panel().cursor().line, line);
  }
  v.jump_to_change(false);  // from the first, back to the last
  EXPECT_EQ(v.active, Panel::Before);
  EXPECT_EQ(v.before.cursor().line, 20u);
  v.jump_to_change(false);
  EXPECT_EQ(v.active, Panel::After);
  EXPECT_EQ(v.after.cursor().line, 12u);
}

TEST(TwoPanels, SearchMatchJumpsWrapAndNeverStay) {
  DiffViewer v = viewer();
  v.before.search_matches = v.before.find_matches("line 3");  // 3, 30..39
  v.before.set_cursor_position(3, 0);
  v.jump_to_search_match(true);
  EXPECT_EQ(v.before.cursor(), (Cursor{30, 0}));
  v.before.set_cursor_position(39, 0);
  v.jump_to_search_match(true);
  EXPECT_EQ(v.before.cursor(), (Cursor{3, 0}));
  v.jump_to_search_match(false);
  EXPECT_EQ(v.before.cursor(), (Cursor{39, 0}));
  v.before.search_matches.clear();
  v.jump_to_line(6);
  // Removes by hand what the jump to the moved line has set, so that its return shows the re-sync.
  v.after.cross_highlight.reset();
  v.jump_to_search_match(true);  // no matches: only the re-sync
  EXPECT_EQ(v.before.cursor(), (Cursor{5, 0}));
  EXPECT_TRUE(v.after.cross_highlight);
}

TEST(TwoPanels, SyntaxSwitchFollowsTheBeforePanel) {
  DiffViewer v = viewer();
  // Reads the starting value without assuming one, so the test holds for either setting.
  const bool first = v.syntax_highlighting;
  v.toggle_syntax_highlighting();
  EXPECT_EQ(v.syntax_highlighting, !first);
  v.toggle_syntax_highlighting();
  EXPECT_EQ(v.syntax_highlighting, first);
}

TEST(ChangeMap, RowsShowTheStrongestChangeOfTheirLines) {
  CodeViewer v;
  v.load_text(std::nullopt, numbered(1000));
  v.load_ranges({{{19, 0, 19, 3}, {}, TextOperation::Move},
                 {{20, 0, 20, 3}, {}, TextOperation::Insert},
                 {{999, 0, 999, 3}, {}, TextOperation::Update},
                 {{21, 0, 21, 3}, {}, TextOperation::Delete},
                 {{0, 0, 0, 0}, {}, TextOperation::Delete},        // empty: nothing
                 {{500, 0, 600, 0}, {}, TextOperation::Identical}});  // unpainted
  const std::vector<Band> bands = v.change_bands(50);
  std::vector<Band> want(50);
  want[0] = TextOperation::Move;
  want[1] = TextOperation::Delete;
  want[49] = TextOperation::Update;
  EXPECT_EQ(bands, want);
  // Asking again for the same height gives the same map.
  EXPECT_EQ(v.change_bands(50), want);
  // New ranges must replace the old map. With a thousand rows each line has its own, so the end of
  // the range can be checked exactly.
  v.set_ranges({{{0, 0, 12, 0}, {}, TextOperation::Insert}});  // ends at column 0: lines 0 to 11
  const std::vector<Band> after = v.change_bands(1000);
  EXPECT_EQ(after[11], TextOperation::Insert);
  EXPECT_FALSE(after[12]);
  // No rows means an empty list, which callers with no height can ask for.
  EXPECT_TRUE(v.change_bands(0).empty());
}

TEST(ChangeMap, FewLinesLeaveRowsBetween) {
  CodeViewer v;
  v.load_text(std::nullopt, "a\nb\n");
  v.load_ranges({{{1, 0, 1, 1}, {}, TextOperation::Update}});
  EXPECT_EQ(v.change_bands(4), (std::vector<Band>{std::nullopt, std::nullopt, TextOperation::Update, std::nullopt}));
}

TEST(ChangeMap, MinimapAndTitlesDraw) {
  const theme::OverlayPalette palette = theme::palette(theme::OverlayTheme::Dracula);
  term::Buffer buffer(term::Rect{0, 0, 1, 3});
  // Four bands meet three rows, so the last one is not drawn; a row without a change stays a
  // space.
  render_minimap(buffer, buffer.area(), {TextOperation::Delete, std::nullopt, TextOperation::Move, TextOperation::Insert},
                 palette);
  EXPECT_EQ(buffer.rows(), (std::vector<std::string>{"\u2588", " ", "\u2588"}));
  EXPECT_EQ(buffer.at(0, 0).fg, to_term(palette.delete_bg));
  EXPECT_EQ(buffer.at(0, 2).fg, to_term(palette.move_bg));

  const term::Color gold = term::Color::rgb(250, 200, 0);
  for (const bool active : {true, false}) {
    term::Buffer title(term::Rect{0, 0, 14, 1});
    const term::Rect body = panel_title(title, title.area(), " Before ", gold, "a.c", active);
    // The returned rectangle is what remains below the title, here nothing, as the area has a
    // single row.
    EXPECT_EQ(body.height, 0);
    EXPECT_EQ(title.rows()[0], " Before  a.c  ");
    const term::Cell& label = title.at(1, 0);
    EXPECT_TRUE(label.modifiers.bits & term::Modifiers::kBold);
    // The active panel's label is black on the title colour; otherwise the colour moves to the
    // letters and the background is left at its default.
    EXPECT_EQ(label.fg, active ? term::Color::named(term::Named::Black) : gold);
    EXPECT_EQ(label.bg, active ? gold : term::Color{});
    // Column 10 lies in the file name, after the eight cells of the label, and only the label is
    // bold.
    EXPECT_FALSE(title.at(10, 0).modifiers.bits & term::Modifiers::kBold);
  }
}

}  // namespace
}  // namespace tui::components::diff_viewer

namespace tui::components::diff_viewer {
namespace {

TEST(TwoPanels, InstallTakesOverColoursMadeForTheSameTexts) {
  actions::DiffSessionData data;
  data.before_path = "a.c";
  data.after_path = "b.c";
  data.before_contents = "int a;\n";
  data.after_contents = "int b;\n";
  auto made = std::make_shared<std::array<widgets::code_viewer::Highlighted, 2>>();
  (*made)[0] = widgets::code_viewer::Highlighted::compute("a.c", data.before_contents, {});
  (*made)[1] = widgets::code_viewer::Highlighted::compute("b.c", data.after_contents, {});
  // Highlighting these texts could not give this word, so seeing it later proves that the passed
  // lines were used and not computed again.
  const term::Line marker({term::Span("marker")});
  (*made)[0].lines = {marker};
  DiffViewer v;
  EXPECT_TRUE(v.install(data, made));
  // Gives an empty string when there are no coloured lines or spans, so a plain panel can be
  // checked without reading past the end.
  const auto first_text = [&] {
    return v.before.highlighted.empty() || v.before.highlighted[0].spans.empty() ? std::string()
                                                                                  : v.before.highlighted[0].spans[0].content;
  };
  EXPECT_EQ(first_text(), "marker");
  // Made under other settings: plain until the caller has coloured it.
  v.syntax_highlighting = false;
  // The colours were made with highlighting on, so they no longer fit and the return value tells
  // the caller to make new ones.
  EXPECT_FALSE(v.install(data, made));
  EXPECT_TRUE(v.before.highlighted.empty());
  EXPECT_FALSE(v.take_highlight(made));
  v.rebuild_highlight();
  // With highlighting off the rebuilt line is one span holding the whole text.
  EXPECT_EQ(first_text(), "int a;");
}

TEST(TwoPanels, ANewAfterFileStartsThatPanelAfreshAndLeavesTheBeforePanel) {
  DiffViewer v = viewer();
  // Must come before the jump, which acts on the active panel.
  v.active = Panel::After;
  v.jump_to_line(31);
  v.after.left = 3;
  v.after.move_cursor_vertical(1);  // sets the sticky column
  v.after.search_matches = {{2, 0, 2, 4}};
  v.after.selection = TextRange{1, 0, 2, 3};
  v.after.drag_anchor = Cursor{1, 0};
  // Has the map worked out once for the old ranges, so that the check after loading would notice
  // if it were kept.
  ASSERT_FALSE(v.after.change_bands(10).empty());
  // A selection and a scroll position on the before side, which loading an after file must leave
  // alone.
  v.before.selection = TextRange{0, 0, 0, 2};
  const std::size_t before_top = v.before.top;

  const test_support::TempDir dir;
  const std::string path = dir.write("new.txt", "fresh one\nfresh two\n");
  ASSERT_TRUE(v.set_after_file(path));
  const CodeViewer& a = v.after;
  EXPECT_EQ(a.path, path);
  EXPECT_EQ(a.line(1), "fresh two");
  EXPECT_EQ(a.top, 0u);
  EXPECT_EQ(a.left, 0u);
  EXPECT_EQ(a.cursor(), (Cursor{0, 0}));
  EXPECT_TRUE(a.ranges().empty());
  EXPECT_TRUE(a.search_matches.empty());
  EXPECT_FALSE(a.cross_highlight);
  EXPECT_FALSE(a.sticky_col);
  EXPECT_FALSE(a.selection);
  EXPECT_FALSE(a.drag_anchor);
  EXPECT_EQ(a.change_bands(10), std::vector<Band>(10));  // not the old diff's map
  EXPECT_EQ(v.before.top, before_top);
  EXPECT_EQ(v.before.selection, (TextRange{0, 0, 0, 2}));
  EXPECT_EQ(v.before.ranges().size(), 3u);

  // A file that cannot be read changes nothing.
  v.after.top = 1;
  const auto failed = v.set_after_file((dir.path() / "missing.txt").string());
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().message().starts_with("Failed to read file: ")) << failed.error().message();
  EXPECT_EQ(v.after.path, path);
  EXPECT_EQ(v.after.top, 1u);
}

}  // namespace
}  // namespace tui::components::diff_viewer
