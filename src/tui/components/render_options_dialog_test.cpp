/*
 * Exercises the Highlighting tab on two levels: compute_example_view alone, and the dialog fed
 * with keys and drawn into an in-memory buffer. A dialog test builds a tab around an example,
 * sends keys or sets its row, and then looks at the answers, the text of the screen or single
 * cells. Where the outcome must not depend on a real diff, the test puts in a painter that labels
 * chosen bytes, so that a mark or a note can be traced to one option. Rows and options are
 * numbered differently: `selected` takes a row, toggle takes an option.
 */
#include "tui/components/render_options_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tui/components/settings_menu.h"
#include "tui/term_color.h"

namespace tui::components::render_options_dialog {
namespace {

using settings_examples::UNPAINTED;
using term::KeyCode;
using term::KeyEvent;
using theme::OverlayTheme;
using Answer = std::optional<actions::Action>;

KeyEvent key(KeyCode code) { return KeyEvent::key(code); }
KeyEvent chr(char32_t c) { return KeyEvent::chr(c); }

// Rows do not follow the option numbers. Rows 0 and 1 are the presets Minimal and Extended, the
// options begin at row 2 with option 6, option 0 comes at row 6 and option 5 at row 11, and the
// node highlight is row 12. A change to the row order has to be carried over to these constants,
// since tests assign them to `selected` directly.
constexpr std::size_t kRowOfWholeNames = 2;  // option 6
constexpr std::size_t kRowOfWholeWords = 3;  // option 9

// Relies on the plain text example being the last in the list; one added after it would change
// what the tests below use.
const SettingsExample& plain() { return settings_examples::examples().back(); }
const SettingsExample& rust() { return settings_examples::example_for(false, std::nullopt); }

// Both sides hold the same three bytes, newline included, so each mark vector has three entries.
// Tabs are handed its address, and its static lifetime keeps that pointer valid for a whole test.
const SettingsExample kFake{"fake.rs", "ab\n", "ab\n", {}, code::Language::Rust};

// Paints byte 0 of the before side, as an insert, wherever `paints` holds.
Painter painter_where(std::function<bool(const RenderOptions&)> paints) {
  // The lambda keeps its own copy of `paints`, as the painter outlives this call.
  return [paints](const SettingsExample& example, const RenderOptions& options) -> std::optional<PaintedExample> {
    // The label vectors have one entry per byte of their side, which is what lets a byte offset
    // serve as an index into them.
    PaintedExample p{std::vector<std::uint8_t>(example.before.size(), UNPAINTED),
                     std::vector<std::uint8_t>(example.after.size(), UNPAINTED), std::string(example.before),
                     std::string(example.after)};
    // Label 4 is drawn with the palette's insert background, which the theme test checks on the
    // cell. Writing entry 0 needs a before side that is not empty.
    if (paints(options)) p.before_labels[0] = 4;
    return p;
  };
}

// Draws into a fresh buffer and joins its rows with newlines, so a search finds only text that
// stands on one screen row; a phrase that wraps is not found whole. The default width of 142
// leaves the example 100 columns, just enough for panes side by side.
std::string shown(const auto& dialog, std::uint16_t width = 142, std::uint16_t height = 34) {
  term::Buffer buffer({0, 0, width, height});
  dialog.draw(buffer, buffer.area());
  std::string out;
  for (const auto& row : buffer.rows()) out += row + "\n";
  return out;
}

bool has(const std::string& screen, std::string_view text) { return screen.find(text) != std::string::npos; }

TEST(HighlightingTab, OpensOnThePresetTheOptionsMatch) {
  // Flipping one option of Extended gives a set that matches neither preset. The tab then opens on
  // row 0, as it does for Minimal, and its title says custom.
  auto custom = RenderOptions::extended();
  custom.toggle(3);
  EXPECT_EQ(RenderOptionsDialog(RenderOptions::extended(), false, OverlayTheme::Dracula, &rust()).selected, 1u);
  EXPECT_EQ(RenderOptionsDialog(RenderOptions::minimal(), false, OverlayTheme::Dracula, &rust()).selected, 0u);
  EXPECT_EQ(RenderOptionsDialog(custom, false, OverlayTheme::Dracula, &rust()).selected, 0u);
  const auto& all = rows();
  EXPECT_EQ(all[kRowOfWholeNames], (Row{Row::Kind::Option, 6}));
  EXPECT_EQ(all[6], (Row{Row::Kind::Option, 0}));
  EXPECT_EQ(all[11], (Row{Row::Kind::Option, 5}));
  EXPECT_EQ(all[12].kind, Row::Kind::NodeHighlight);

  const std::string screen = shown(RenderOptionsDialog(RenderOptions::extended(), false, OverlayTheme::Dracula, &rust()));
  EXPECT_TRUE(has(screen, " Highlighting settings · Extended · example in Rust ")) << screen;
  EXPECT_TRUE(has(screen, "(•) Extended")) << screen;
  EXPECT_TRUE(has(screen, "( ) Minimal")) << screen;
  EXPECT_TRUE(has(screen, "[x] Renamed names whole")) << screen;
  EXPECT_TRUE(has(screen, "[ ] Changed text whole")) << screen;
  EXPECT_TRUE(has(screen, "This is the current choice.")) << screen;
  EXPECT_TRUE(has(screen, " Before ")) << screen;
  EXPECT_TRUE(has(screen, "fn count_words")) << screen;
  const std::string plain_screen =
      shown(RenderOptionsDialog(custom, false, OverlayTheme::Dracula, &plain()));
  EXPECT_TRUE(has(plain_screen, " Highlighting settings · custom · example in plain text ")) << plain_screen;
}

// An answer carries the whole option set as it is after the key, so the tab must have updated its
// own `options` before it returns.
TEST(HighlightingTab, KeysChangeTheOptionsBeforeAnswering) {
  RenderOptionsDialog tab(RenderOptions::minimal(), false, OverlayTheme::Dracula, &plain());
  // Choosing the preset already in force still answers with the options, not with nothing.
  EXPECT_EQ(tab.handle_key_event(chr('1')), Answer(actions::RenderOptionsChanged{RenderOptions::minimal()}));
  // On the top row Up moves nothing but still asks for a redraw.
  EXPECT_EQ(tab.handle_key_event(key(KeyCode::Up)), Answer(actions::Render{}));
  EXPECT_EQ(tab.selected, 0u);
  tab.selected = kRowOfWholeNames;
  auto expected = RenderOptions::minimal();
  expected.whole_identifier_updates = true;
  EXPECT_EQ(tab.handle_key_event(chr(' ')), Answer(actions::RenderOptionsChanged{expected}));
  EXPECT_EQ(tab.options, expected);
  tab.selected = 1;
  EXPECT_EQ(tab.handle_key_event(chr(' ')), Answer(actions::RenderOptionsChanged{RenderOptions::extended()}));
  // Eleven presses lead from row 1 to row 12; the other nine check that the selection stops there
  // and does not wrap.
  for (int i = 0; i < 20; ++i) tab.handle_key_event(key(KeyCode::Down));
  EXPECT_EQ(tab.selected, 12u);
  EXPECT_EQ(tab.handle_key_event(chr(' ')), Answer(actions::NodeHighlightChanged{true}));
  EXPECT_TRUE(tab.node_highlight);
  // The digit keys pick a preset wherever the selection is, here from row 12.
  EXPECT_EQ(tab.handle_key_event(chr('1')), Answer(actions::RenderOptionsChanged{RenderOptions::minimal()}));
  EXPECT_EQ(tab.handle_key_event(chr('2')), Answer(actions::RenderOptionsChanged{RenderOptions::extended()}));
  EXPECT_EQ(tab.handle_key_event(chr('x')), std::nullopt);
  EXPECT_EQ(tab.handle_key_event(key(KeyCode::Enter)), Answer(actions::SettingsClosed{}));
  EXPECT_EQ(tab.handle_key_event(key(KeyCode::Esc)), Answer(actions::SettingsClosed{}));
}

// A null example puts the tab in its empty form. The keys that would move or change something then
// return nothing and leave the state as it was, while Tab and Esc still work through the menu.
TEST(HighlightingTab, WithAContentViewerOpenTheTabShowsOnlyItsEmptyForm) {
  settings_menu::SettingsMenu menu{
      settings_menu::Tab::Highlighting,
      RenderOptionsDialog(RenderOptions::minimal(), false, OverlayTheme::Dracula, nullptr),
      {},
      theme_dialog::ThemeDialog(OverlayTheme::Dracula, {}, std::nullopt, true)};
  for (const KeyEvent& k : {chr(' '), chr('1'), chr('2'), key(KeyCode::Down), key(KeyCode::Up)}) {
    EXPECT_EQ(menu.handle_key_event(k), std::nullopt);
  }
  EXPECT_EQ(menu.highlighting.options, RenderOptions::minimal());
  EXPECT_EQ(menu.highlighting.selected, 0u);
  term::Buffer buffer({0, 0, 80, 21});
  menu.draw(buffer, buffer.area());
  const auto rows_drawn = buffer.rows();
  // Frame from row 1 to 20; its inside runs from row 2 to 19.
  EXPECT_TRUE(rows_drawn[1].starts_with("┌ Highlighting settings ─")) << rows_drawn[1];
  // The inside is 78 columns wide and the sentence takes 46, which leaves 16 on either side. With
  // 18 inside rows starting at row 2, the middle is 2 + 18 / 2 = 11.
  EXPECT_EQ(rows_drawn[11], "│" + std::string(16, ' ') + "No settings at this time for non-code content." + std::string(16, ' ') + "│");
  EXPECT_TRUE(rows_drawn[19].starts_with("│Enter or Esc close ")) << rows_drawn[19];
  EXPECT_TRUE(buffer.at(1, 19).modifiers.has(term::Modifiers::kDim));
  EXPECT_EQ(menu.handle_key_event(key(KeyCode::Tab)), Answer(actions::Render{}));
  EXPECT_EQ(menu.tab, settings_menu::Tab::Layout);
  menu.tab = settings_menu::Tab::Highlighting;
  EXPECT_EQ(menu.handle_key_event(key(KeyCode::Esc)), Answer(actions::SettingsClosed{}));
}

// An option row compares the current options with the same set after flipping that option; a
// preset row compares them with the preset. A byte is marked when its label differs between the
// two paintings, in either direction: row 2 marks byte 0 from Extended, where the flip takes the
// paint away, and from Minimal, where it adds it.
TEST(ExampleView, MarksWhatTheSelectedRowWouldRepaint) {
  // Byte 0 is painted while "Renamed names whole" is on.
  const Painter painter = painter_where([](const RenderOptions& o) { return o.whole_identifier_updates; });
  struct Case {
    std::size_t selected;
    RenderOptions options;
    bool marked;
    std::optional<std::string> note;
  };
  const Case cases[] = {
      {kRowOfWholeNames, RenderOptions::extended(), true, std::nullopt},
      {kRowOfWholeNames, RenderOptions::minimal(), true, std::nullopt},
      {0, RenderOptions::extended(), true, std::nullopt},
      {1, RenderOptions::extended(), false, "This is the current choice."},
      {0, RenderOptions::minimal(), false, "This is the current choice."},
      {1, RenderOptions::minimal(), true, std::nullopt},
      {12, RenderOptions::extended(), false, std::nullopt},  // the node highlight repaints nothing here
  };
  for (const Case& c : cases) {
    const auto view = compute_example_view(kFake, c.selected, c.options, painter);
    ASSERT_TRUE(view) << c.selected;
    EXPECT_EQ(view->selected, c.selected);
    EXPECT_EQ(view->before_marks, (std::vector<bool>{c.marked, false, false})) << c.selected;
    EXPECT_EQ(view->after_marks, (std::vector<bool>{false, false, false})) << c.selected;
    EXPECT_EQ(view->note, c.note) << c.selected;
  }
}

// When flipping the selected option changes nothing, the note looks for one other option whose
// flip would let the selected one show. It says to turn that option on or off according to its
// present value.
TEST(ExampleView, AnOptionWithNothingToShowSaysWhy) {
  using O = const RenderOptions&;
  // The numbers passed in are option numbers, flipped one after another starting from Minimal.
  const auto with = [](std::initializer_list<std::size_t> on) {
    RenderOptions o = RenderOptions::minimal();
    for (std::size_t i : on) o.toggle(i);
    return o;
  };
  struct Case {
    std::string name;
    std::function<bool(O)> paints;
    RenderOptions options;
    std::string note;
  };
  // In the first case the paint needs whole names plus either of two options that are both off, so
  // one of them is enough and the lower number is named. In the second, option 0 is on and blocks
  // the paint, so the advice is to turn it off. In the third the paint is there under any options,
  // so no flip can make a difference.
  const Case cases[] = {
      {"needs an option that is off; the lower of two is named",
       [](O o) { return o.whole_identifier_updates && (o.paint_reindent_only_moves || o.changed_trailing_whitespace); },
       with({}),
       "Nothing to show with the other settings as they are: turn on \"Re-indented code\" to see what this one "
       "changes."},
      {"needs an option that is on to be off",
       [](O o) { return o.whole_identifier_updates && !o.leading_whitespace; }, with({0}),
       "Nothing to show with the other settings as they are: turn off \"Indentation of added lines\" to see what "
       "this one changes."},
      {"never shows", [](O) { return true; }, with({}), "This example has nothing for this setting to change."},
  };
  for (const Case& c : cases) {
    const auto view = compute_example_view(kFake, kRowOfWholeNames, c.options, painter_where(c.paints));
    ASSERT_TRUE(view) << c.name;
    EXPECT_EQ(view->note, c.note) << c.name;
  }

  // A note of the example's own comes first.
  const settings_examples::ExampleNote own[] = {{6, "Nothing renamed here."}};
  SettingsExample noted = kFake;
  noted.notes = own;
  // Notes are keyed by option number, hence 6 although the row is 2. This painter ignores option
  // 6, so without its own note the example would be said to have nothing for this setting to
  // change.
  const auto view = compute_example_view(noted, kRowOfWholeNames, RenderOptions::minimal(),
                                         painter_where([](O o) { return o.leading_whitespace; }));
  ASSERT_TRUE(view);
  EXPECT_EQ(view->note, "Nothing renamed here.");

  // A preset that would repaint nothing.
  const auto same = compute_example_view(kFake, 0, RenderOptions::extended(), painter_where([](O) { return true; }));
  // Minimal and Extended are different sets, but this painter labels byte 0 under both, so no byte
  // is marked. A preset row then gets this fixed sentence and no advice about another setting.
  ASSERT_TRUE(same);
  EXPECT_EQ(same->note, "This example looks the same either way.");
}

TEST(ExampleView, FailedPaintings) {
  // Extended with option 6 flipped is exactly the set that row 2 compares Extended with. A painter
  // that fails on this set alone leaves the current painting intact.
  RenderOptions without_names = RenderOptions::extended();
  without_names.toggle(6);
  // Wraps a painter that labels nothing, so that failing is the only way two paintings can differ.
  const auto fails_when = [](std::function<bool(const RenderOptions&)> fails) -> Painter {
    const Painter paint = painter_where([](const RenderOptions&) { return false; });
    return [=](const SettingsExample& e, const RenderOptions& o) -> std::optional<PaintedExample> {
      if (fails(o)) return std::nullopt;
      return paint(e, o);
    };
  };
  // The current painting fails: no view at all.
  EXPECT_FALSE(compute_example_view(kFake, 0, RenderOptions::extended(),
                                    fails_when([](const RenderOptions&) { return true; })));
  // The alternative fails: no marks and no note.
  const auto view = compute_example_view(kFake, kRowOfWholeNames, RenderOptions::extended(),
                                         fails_when([&](const RenderOptions& o) { return o == without_names; }));
  ASSERT_TRUE(view);
  EXPECT_EQ(view->before_marks, (std::vector<bool>{false, false, false}));
  // A failed alternative leaves nothing to compare, so the view does not even say that the example
  // looks the same.
  EXPECT_FALSE(view->note);
  // A flip that fails on one side of it counts as a change.
  const auto via = compute_example_view(
      kFake, kRowOfWholeNames, RenderOptions::extended(),
      fails_when([](const RenderOptions& o) { return !o.leading_whitespace && !o.whole_identifier_updates; }));
  // With indentation on, the paintings with and without whole names both succeed and are equal.
  // With it off, the one without whole names fails and the other does not, which passes for a
  // difference, so indentation is the setting named.
  ASSERT_TRUE(via);
  EXPECT_EQ(via->note,
            "Nothing to show with the other settings as they are: turn off \"Indentation of added lines\" to see what "
            "this one changes.");
}

// Drawing computes the view and keeps it until the row or the options differ from those it was
// made for. A new view costs two paintings here, one of the current options and one of the
// alternative. The painter reacts to option 6, so on row 2 there is a difference at once and no
// search through other options adds to the count.
TEST(HighlightingTab, RedrawsReuseTheViewUntilTheRowOrOptionsChange) {
  int calls = 0;
  const Painter inner = painter_where([](const RenderOptions& o) { return o.whole_identifier_updates; });
  RenderOptionsDialog tab(RenderOptions::extended(), false, OverlayTheme::Dracula, &kFake);
  tab.painter = [&](const SettingsExample& e, const RenderOptions& o) {
    ++calls;
    return inner(e, o);
  };
  shown(tab);
  // The tab opens on row 1, the choice in force, and even there both paintings are made.
  EXPECT_EQ(calls, 2);
  shown(tab);
  EXPECT_EQ(calls, 2);
  tab.handle_key_event(key(KeyCode::Down));
  shown(tab);
  EXPECT_EQ(calls, 4);
  // The row stays the same and only the option flips, which must be enough to replace the view.
  tab.handle_key_event(chr(' '));
  shown(tab);
  EXPECT_EQ(calls, 6);
  EXPECT_EQ(tab.example_view->options, tab.options);
}

// Colours have to come from the theme at draw time. The view is kept for its row and options,
// which do not change between the two passes, so colours stored in it would still be those of the
// first theme on the second pass.
TEST(HighlightingTab, PaintsWithTheThemeOfTheMomentAndBoldensMarks) {
  RenderOptionsDialog tab(RenderOptions::extended(), false, OverlayTheme::Dracula, &kFake);
  tab.painter = painter_where([](const RenderOptions& o) { return o.whole_identifier_updates; });
  tab.selected = kRowOfWholeNames;
  for (const OverlayTheme theme : {OverlayTheme::Dracula, OverlayTheme::Nord}) {
    tab.theme = theme;
    term::Buffer buffer({0, 0, 142, 34});
    tab.draw(buffer, buffer.area());
    const auto rows_drawn = buffer.rows();
    std::size_t y = 0;
    while (y < rows_drawn.size() && !rows_drawn[y].contains("◆ ab")) ++y;
    ASSERT_LT(y, rows_drawn.size()) << "no marked line";
    // The column is found by walking the cells, since a byte offset in the row string is no column
    // once border characters take several bytes. The check above has made sure that the row holds
    // the sign, so the loop ends.
    std::uint16_t column = 0;
    while (buffer.at(column, static_cast<std::uint16_t>(y)).symbol != "◆") ++column;
    const auto palette = theme::palette(theme);
    EXPECT_TRUE(buffer.at(column, static_cast<std::uint16_t>(y)).modifiers.has(term::Modifiers::kBold));
    // The sign takes one column and a space the next, so the text starts two columns to the right.
    // Byte `a` is painted and marked, `b` is neither and keeps the default background.
    const term::Cell& a = buffer.at(static_cast<std::uint16_t>(column + 2), static_cast<std::uint16_t>(y));
    const term::Cell& b = buffer.at(static_cast<std::uint16_t>(column + 3), static_cast<std::uint16_t>(y));
    EXPECT_EQ(a.symbol, "a");
    EXPECT_EQ(a.bg, to_term(palette.insert_bg));
    EXPECT_EQ(a.fg, to_term(palette.overlay_fg));
    EXPECT_TRUE(a.modifiers.has(term::Modifiers::kBold));
    EXPECT_EQ(b.bg, term::Color{});
    EXPECT_FALSE(b.modifiers.has(term::Modifiers::kBold));
  }
}

// Width 132 gives 132 - 2 - 40 = 90 columns, below the limit, and 142 gives exactly 100.
TEST(HighlightingTab, PanesStandSideBySideFromAHundredColumns) {
  // The example area is the inside width less the 40-column rows column.
  for (const auto& [width, side_by_side] : {std::pair{132, false}, std::pair{142, true}}) {
    const auto rows_drawn = [&] {
      RenderOptionsDialog tab(RenderOptions::extended(), false, OverlayTheme::Dracula, &kFake);
      tab.painter = painter_where([](const RenderOptions&) { return true; });
      term::Buffer buffer({0, 0, static_cast<std::uint16_t>(width), 34});
      tab.draw(buffer, buffer.area());
      return buffer.rows();
    }();
    // Zero stands for a title that was not found, which the check on `before` below relies on.
    std::size_t before = 0, after = 0;
    for (std::size_t y = 0; y < rows_drawn.size(); ++y) {
      if (rows_drawn[y].contains(" Before ")) before = y;
      if (rows_drawn[y].contains(" After ")) after = y;
    }
    ASSERT_GT(before, 0u) << width;
    if (side_by_side) {
      EXPECT_EQ(before, after) << width;
    } else {
      EXPECT_GT(after, before) << width;
    }
  }
}

// Row 25 is painted under any options, so it never gets a mark. With row 20 marked, the first row
// shown is 20 - 7 = 13; with paint on row 25 alone, it is 25 - 7 = 18. The division is a
// whole-number one: 22 / 3 gives 7.
TEST(HighlightingTab, EachPaneScrollsItsAnchorAThirdOfTheWayDown) {
  std::string text;
  // The full stop ends the number, so a search for "row 1." cannot match row 13.
  for (int i = 0; i < 40; ++i) text += "row " + std::to_string(i) + ".\n";
  const std::size_t row20 = text.find("row 20.");
  const std::size_t row25 = text.find("row 25.");
  struct Case {
    std::string name;
    bool marked;  // else only painted
    std::size_t first_shown;
  };
  // A 34-row screen leaves 24 rows to each side-by-side pane: 20 - (24 - 2) / 3.
  for (const Case& c : {Case{"marked", true, 13}, Case{"painted", false, 18}}) {
    SettingsExample long_example{"long.rs", text, text, {}, code::Language::Rust};
    RenderOptionsDialog tab(RenderOptions::extended(), false, OverlayTheme::Dracula, &long_example);
    tab.selected = kRowOfWholeNames;
    const bool marked = c.marked;
    tab.painter = [=](const SettingsExample& e, const RenderOptions& o) -> std::optional<PaintedExample> {
      PaintedExample p{std::vector<std::uint8_t>(e.before.size(), UNPAINTED),
                       std::vector<std::uint8_t>(e.after.size(), UNPAINTED), std::string(e.before),
                       std::string(e.after)};
      // Both sides get the same labels at the same byte offsets, so both panes must scroll alike;
      // the row that should be hidden would be found if either did not.
      for (auto* labels : {&p.before_labels, &p.after_labels}) {
        (*labels)[row25] = 4;  // painted either way
        if (marked && o.whole_identifier_updates) (*labels)[row20] = 4;
      }
      return p;
    };
    const std::string screen = shown(tab);
    const std::string first = "row " + std::to_string(c.first_shown) + ".";
    const std::string hidden = "row " + std::to_string(c.first_shown - 1) + ".";
    EXPECT_TRUE(has(screen, first)) << c.name << "\n" << screen;
    EXPECT_FALSE(has(screen, hidden)) << c.name << "\n" << screen;
  }
}

TEST(HighlightingTab, ThePlainTextExampleExplainsTheSettingsItCannotShow) {
  RenderOptionsDialog tab(RenderOptions::extended(), false, OverlayTheme::Dracula, &plain());
  // This row is option 9, the number under which the example keeps its own note.
  tab.selected = kRowOfWholeWords;
  term::Buffer buffer({0, 0, 142, 34});
  tab.draw(buffer, buffer.area());
  std::string screen;
  for (const auto& row : buffer.rows()) screen += row + "\n";
  EXPECT_TRUE(has(screen, "Text without a grammar is compared line by line")) << screen;
  EXPECT_FALSE(has(screen, "◆")) << screen;
  const auto rows_drawn = buffer.rows();
  // Looks the note up again to check its style. The loop checks nothing when no row has the note,
  // so the search of the whole screen above is needed as well.
  for (std::uint16_t y = 0; y < rows_drawn.size(); ++y) {
    const auto at = rows_drawn[y].find("Text without a grammar");
    if (at == std::string::npos) continue;
    // `at` only tells that the row holds the note. It counts bytes, so the column is found by
    // walking the cells to a "T" followed by an "e".
    std::uint16_t x = 0;
    while (buffer.at(x, y).symbol != "T" || buffer.at(static_cast<std::uint16_t>(x + 1), y).symbol != "e") ++x;
    EXPECT_TRUE(buffer.at(x, y).modifiers.has(term::Modifiers::kItalic));
  }
  ASSERT_TRUE(tab.example_view);
  EXPECT_EQ(tab.example_view->note, plain().note_for(9));
}

TEST(HighlightingTab, OneOnMinimalAnswersAndIsTheCurrentChoice) {
  // No painter is put in here, so the marks further down come from the real painting of the Rust
  // example.
  RenderOptionsDialog tab(RenderOptions::minimal(), false, OverlayTheme::Dracula, &rust());
  EXPECT_EQ(tab.handle_key_event(chr('1')), Answer(actions::RenderOptionsChanged{RenderOptions::minimal()}));
  EXPECT_EQ(tab.selected, 0u);
  EXPECT_TRUE(has(shown(tab), "This is the current choice."));
  // The Extended row would repaint the example.
  tab.handle_key_event(key(KeyCode::Down));
  const std::string screen = shown(tab);
  EXPECT_TRUE(has(screen, "◆ ")) << screen;
  EXPECT_TRUE(has(screen, "◆ marks the rows that change if you choose it.")) << screen;
}

}  // namespace
}  // namespace tui::components::render_options_dialog
