/*
 * Drives an App with key events and checks its cursor, selection flags, input text and drawn rows,
 * without a real terminal. Most tests start from make_app, whose items are a header, two match
 * lines and an end for a.txt, then a header, one match line and an end for b.txt; the expected
 * positions and flags follow from that order. walk feeds keys at a fixed size and records the
 * cursor after each, while draw renders one frame to a writer that discards it and hands back the
 * rows.
 */
#include "ui/app/app.h"

#include <gtest/gtest.h>

#include "ui/app/help_text.h"

namespace ui::app {
namespace {

using rg::de::ArbitraryData;
using term::KeyCode;
using term::KeyEvent;
using term::Mods;
using Kind = AppUiState::Kind;

// The list in this area has 22 rows, so a page is 22 items, more than the seven there are: Ctrl+f
// and Ctrl+b run to the ends of the list.
const term::Rect kArea{0, 0, 80, 24};

// Path and line number are the same for every match, even the one under b.txt. The selection cases
// still expect the header of a.txt to leave that line alone, so a file's group can't go by the
// path of its matches.
rg::de::Match match(std::string lines, std::vector<rg::de::SubMatch> subs) {
  rg::de::Match m;
  m.path = ArbitraryData::text("a.txt");
  m.lines = ArbitraryData::text(std::move(lines));
  m.line_number = 1;
  m.submatches = std::move(subs);
  return m;
}

// A file header, a line with two matches, a line with one, the file's end,
// then a second file with one match.
std::vector<rg::de::RgMessage> messages() {
  return {
      rg::de::Begin{ArbitraryData::text("a.txt")},
      match("foo foo\n", {{ArbitraryData::text("foo"), 0, 3}, {ArbitraryData::text("foo"), 4, 7}}),
      match("foo\n", {{ArbitraryData::text("foo"), 0, 3}}),
      rg::de::End{ArbitraryData::text("a.txt")},
      rg::de::Begin{ArbitraryData::text("b.txt")},
      match("xfoo\n", {{ArbitraryData::text("foo"), 1, 4}}),
      rg::de::End{ArbitraryData::text("b.txt")},
  };
}

App make_app(cli::CliArgs args = {}) {
  rg::de::Summary summary;
  // Kept equal to the number of sub-matches in messages(), so that the status row reads 4/4 while
  // all are selected.
  summary.stats.matches = 4;
  return App(line::item::build_items(messages()), summary, args, std::nullopt);
}

KeyEvent ch(char32_t c, std::uint8_t mods = Mods::kNone) { return KeyEvent::chr(c, mods); }
KeyEvent key(KeyCode c, std::uint8_t mods = Mods::kNone) { return KeyEvent::key(c, mods); }

std::vector<std::pair<std::size_t, std::size_t>> walk(App& app, const std::vector<KeyEvent>& keys) {
  std::vector<std::pair<std::size_t, std::size_t>> at;
  for (const auto& k : keys) {
    app.handle_key(k, kArea);
    at.emplace_back(app.current_item(), app.current_submatch());
  }
  return at;
}

// In the first case l visits both matches of item 1, then item 2, skips the file's end at 3 for
// the header at 4, and goes on to 5. No selectable item is left after that, so the cursor goes to
// the last item, 6, and stays. In the second case h from (2, 0) lands on (1, 1), the last match of
// the line above.
TEST(Keys, CursorMovements) {
  using P = std::vector<std::pair<std::size_t, std::size_t>>;
  const struct {
    std::vector<KeyEvent> keys;
    P at;
  } cases[] = {
      {{ch('l'), ch('l'), ch('l'), ch('l'), ch('l'), ch('l'), ch('l')},
       {{1, 0}, {1, 1}, {2, 0}, {4, 0}, {5, 0}, {6, 0}, {6, 0}}},
      {{ch('j'), ch('j'), ch('h'), ch('h'), ch('h'), ch('h')}, {{1, 0}, {2, 0}, {1, 1}, {1, 0}, {0, 0}, {0, 0}}},
      {{ch('J', Mods::kShift), key(KeyCode::Up, Mods::kShift), key(KeyCode::Down), ch('K', Mods::kShift)},
       {{4, 0}, {0, 0}, {1, 0}, {0, 0}}},
      {{ch('f', Mods::kControl), ch('b', Mods::kControl)}, {{6, 0}, {0, 0}}},
  };
  for (const auto& c : cases) {
    App app = make_app();
    EXPECT_EQ(walk(app, c.keys), c.at);
  }
}

// One flag per sub-match in list order: two for item 1, then one each for items 2 and 5.
std::vector<bool> flags(const App& app) {
  std::vector<bool> out;
  for (const auto& item : app.items()) {
    for (const auto& s : item.sub_items()) out.push_back(s.selected);
  }
  return out;
}

// All flags start on. In the case l, space, k, v the first flag goes off, k returns to the header,
// and v flips that file's {off, on, on} to {on, off, off}; the flag of b.txt stays on.
TEST(Keys, Selection) {
  using F = std::vector<bool>;
  const struct {
    std::vector<KeyEvent> keys;
    F selected;
  } cases[] = {
      {{ch(' ')}, {false, false, false, true}},            // the header: its whole file
      {{ch(' '), ch(' ')}, {true, true, true, true}},
      {{ch('l'), ch('l'), ch(' ')}, {true, false, true, true}},
      {{ch('l'), ch('s')}, {false, false, true, true}},     // all on: all go off
      {{ch('l'), ch(' '), ch('s')}, {true, true, true, true}},
      {{ch('l'), ch('s'), ch('s')}, {true, true, true, true}},
      // One line full, one empty: a full one exists, so all go off.
      {{ch('l'), ch('s'), ch('k'), ch(' ')}, {false, false, false, true}},
      {{ch('a')}, {false, false, false, false}},
      {{ch('l'), ch(' '), ch('a')}, {true, true, true, true}},
      {{ch('l'), ch(' '), ch('v')}, {true, false, true, true}},
      {{ch('l'), ch(' '), ch('k'), ch('v')}, {true, false, false, true}},
      {{ch('l'), ch(' '), ch('V', Mods::kShift)}, {true, false, false, false}},
      {{ch('s', Mods::kControl)}, {false, false, false, true}},  // Ctrl falls back to the key
  };
  for (const auto& c : cases) {
    App app = make_app();
    walk(app, c.keys);
    EXPECT_EQ(flags(app), c.selected);
    EXPECT_EQ(app.exit_state(), ExitState::Running);
  }
}

TEST(Keys, ReplacementInputAndConfirm) {
  App app = make_app();
  // The letters give "aqc" with the cursor at 3. Left makes it 2, Backspace takes the q,
  // Shift+Enter puts in a line feed, and Ctrl+x, which has no binding, types x. The cursor ends at
  // 3, before the c.
  walk(app, {key(KeyCode::Enter), ch('a'), ch('q'), ch('c'), key(KeyCode::Left), key(KeyCode::Backspace),
             key(KeyCode::Enter, Mods::kShift), ch('x', Mods::kControl)});
  EXPECT_EQ(app.ui_state().kind, Kind::InputReplacement);
  EXPECT_EQ(app.ui_state().text, "a\nxc");
  EXPECT_EQ(app.ui_state().cursor, 3u);
  // é is two bytes but one character: the text then has 5 bytes, while the cursor reported below
  // is 4.
  walk(app, {key(KeyCode::Home), key(KeyCode::Delete), key(KeyCode::End), ch(U'é')});
  EXPECT_EQ(app.ui_state().text, "\nxcé");
  walk(app, {key(KeyCode::Esc), ch('r')});
  EXPECT_EQ(app.replacement_text(), "\nxcé");
  EXPECT_EQ(app.ui_state().debug(), "InputReplacement(\"\\nxcé\", 4)");
  walk(app, {ch('u', Mods::kControl), ch('z'), ch('s', Mods::kControl)});
  EXPECT_EQ(app.ui_state().debug(), "ConfirmReplacement(\"z\", 1)");
  // In the confirmation q goes back a step; in the input it is typed, like the q above.
  walk(app, {ch('q')});
  EXPECT_EQ(app.ui_state().kind, Kind::InputReplacement);
  walk(app, {key(KeyCode::Enter), key(KeyCode::Enter)});
  EXPECT_EQ(app.exit_state(), ExitState::Accept);
  // Accepting leaves the state at ConfirmReplacement, one of the two in which criteria are given.
  // All seven items go along, headers and ends included.
  auto criteria = app.get_replacement_criteria();
  ASSERT_TRUE(criteria.has_value());
  EXPECT_EQ(criteria->replacement, "z");
  EXPECT_EQ(criteria->items.size(), 7u);
  EXPECT_FALSE(criteria->encoding_label);
}

TEST(Keys, EscAndAKeyInOneReadAreBoth) {
  // The decoder gives them as Alt and the key.
  App app = make_app();
  App apart = make_app();
  // The Esc half stores the typed x and returns to the list, where the j half moves from item 0 to
  // 1.
  walk(app, {key(KeyCode::Enter), ch('x'), ch('j', Mods::kAlt)});
  walk(apart, {key(KeyCode::Enter), ch('x'), key(KeyCode::Esc), ch('j')});
  EXPECT_EQ(app.ui_state().kind, Kind::SelectMatches);
  EXPECT_EQ(app.replacement_text(), "x");
  EXPECT_EQ(app.current_item(), apart.current_item());
  EXPECT_EQ(app.current_submatch(), apart.current_submatch());
  // The Esc half closes the input and the r half opens it again with the stored text, so no r is
  // typed.
  walk(app, {ch('r'), ch('r', Mods::kAlt)});
  EXPECT_EQ(app.ui_state().kind, Kind::InputReplacement);
  EXPECT_EQ(app.ui_state().text, "x");
  // Alt+Enter alone is a key of the replacement: a line feed.
  walk(app, {key(KeyCode::Enter, Mods::kAlt)});
  EXPECT_EQ(app.ui_state().text, "x\n");
  // Back in the list, the Esc half cancels the session and the j half is dropped.
  walk(app, {key(KeyCode::Esc), ch('j', Mods::kAlt)});
  EXPECT_EQ(app.exit_state(), ExitState::Cancel);
}

TEST(Keys, CriteriaOnlyFromTheReplacementStates) {
  App app = make_app();
  EXPECT_EQ(app.get_replacement_criteria().error().outermost(),
            "unexpected app ui state when calling App::get_replacement_criteria: SelectMatches");
}

TEST(Keys, CancelAndTheSmallTerminal) {
  const struct {
    std::vector<KeyEvent> keys;
    term::Rect area;
    ExitState exit;
  } cases[] = {
      {{ch('q')}, kArea, ExitState::Cancel},
      {{key(KeyCode::Esc)}, kArea, ExitState::Cancel},
      {{ch('r'), ch('q')}, kArea, ExitState::Running},
      {{ch('r'), ch('c', Mods::kControl)}, kArea, ExitState::Cancel},
      {{ch('?'), ch('q'), ch('?'), ch('c', Mods::kControl)}, kArea, ExitState::Cancel},
      {{ch('j'), ch(' '), ch('?')}, {0, 0, 69, 24}, ExitState::Running},
      {{ch('j'), ch('q', Mods::kControl)}, {0, 0, 69, 24}, ExitState::Cancel},
  };
  for (const auto& c : cases) {
    App app = make_app();
    for (const auto& k : c.keys) app.handle_key(k, c.area);
    EXPECT_EQ(app.exit_state(), c.exit);
    // At 69 columns, one below the minimum, the cursor must still be on the header and all flags
    // on: j and space had no effect.
    if (c.area.width < kMinWidth) {
      EXPECT_EQ(app.current_item(), 0u);
      EXPECT_EQ(flags(app), std::vector<bool>(4, true));
    }
  }
}

TEST(Keys, HelpScrollAndModes) {
  App app = make_app();
  app.handle_key(ch('v', Mods::kControl), kArea);
  EXPECT_EQ(app.ctrl_char_mode().letter(), 'C');
  app.handle_key(ch('?'), kArea);
  // Help does not take Ctrl+v, so the mode must still be C.
  app.handle_key(ch('v', Mods::kControl), kArea);
  EXPECT_EQ(app.ctrl_char_mode().letter(), 'C');
  app.handle_key(ch('k'), kArea);
  EXPECT_EQ(app.help_scroll(), 0u);
  // 200 presses are more than the manual has lines, so the offset stops at help_lines(). The 113
  // has to follow the help text when that grows or shrinks.
  for (int i = 0; i < 200; ++i) app.handle_key(ch('j'), kArea);
  EXPECT_EQ(app.help_scroll(), 113u);
  EXPECT_EQ(app.help_lines(), 113u);
}

TEST(Scroll, TheCursorRowStaysInView) {
  // Sixty one-row matches on a terminal with an 18-row list.
  std::vector<rg::de::RgMessage> msgs = {rg::de::Begin{ArbitraryData::text("a")}};
  for (int i = 0; i < 60; ++i) msgs.push_back(match("foo\n", {{ArbitraryData::text("foo"), 0, 3}}));
  msgs.push_back(rg::de::End{});
  App app(line::item::build_items(msgs), {}, {}, std::nullopt);
  const term::Rect area{0, 0, 70, 20};
  // From the header on row 0, 25 steps reach row 25, so the window starts at 25 - 18 + 1 = 8.
  // Twenty steps back reach row 5, above the window, which then starts there.
  for (int i = 0; i < 25; ++i) app.handle_key(ch('j'), area);
  EXPECT_EQ(app.current_item(), 25u);
  EXPECT_EQ(app.scroll_offset(), 8u);
  EXPECT_EQ(app.selected_row(), 17u);
  for (int i = 0; i < 20; ++i) app.handle_key(ch('k'), area);
  EXPECT_EQ(app.scroll_offset(), 5u);
  EXPECT_EQ(app.selected_row(), 0u);
}

struct Drawn {
  std::vector<std::string> rows;
  std::optional<term::Position> cursor;
};

class NullWriter final : public term::Writer {
 public:
  common::Result<void> write(std::string_view) override { return {}; }
};

Drawn draw(App& app, term::Size size) {
  NullWriter w;
  term::Terminal terminal(w, size);
  Drawn d;
  (void)terminal.draw(size, [&](term::Frame& f) {
    // The rows are read inside the callback, where the frame is at hand, and after app.draw has
    // filled them.
    d.cursor = app.draw(f);
    d.rows = f.buffer().rows();
  });
  return d;
}

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST(Draw, TheScreenAtItsSmallestAndBelow) {
  cli::CliArgs args;
  // Makes the command in the status row the fixed word JSON instead of the rg arguments.
  args.json_file = true;
  App app = make_app(args);
  Drawn d = draw(app, {70, 20});
  ASSERT_EQ(d.rows.size(), 20u);
  EXPECT_EQ(trimmed(d.rows[0]), "-> a.txt");
  EXPECT_EQ(trimmed(d.rows[1]), "   1:foo foo");
  // With 20 rows the list takes rows 0 to 17 and the status rows 18 and 19. The left part is 9
  // columns and the right part 24, so 70 - 9 - 24 = 37 spaces lie between.
  EXPECT_EQ(d.rows[18], " SELECT  " + std::string(37, ' ') + "JSON  CtrlChars: H  4/4 ");
  EXPECT_TRUE(d.rows[19].starts_with("Select (or deselect) Matches with <space>"));
  EXPECT_FALSE(d.cursor);

  app.handle_key(ch('l'), {0, 0, 70, 20});
  app.handle_key(ch(' '), {0, 0, 70, 20});
  d = draw(app, {70, 20});
  EXPECT_TRUE(d.rows[18].ends_with(" 3/4 "));
  EXPECT_EQ(trimmed(d.rows[1]), "-> 1:foo foo");

  // No key or resize comes first: the size of the frame is enough to bring up the message.
  d = draw(app, {69, 20});
  EXPECT_EQ(trimmed(d.rows[0]), "Terminal window is too small!");
  EXPECT_EQ(trimmed(d.rows[1]), "Minimum dimensions are: 70x20.");
}

TEST(Draw, TheReplacementInputAndItsCursor) {
  App app = make_app();
  app.handle_key(key(KeyCode::Enter), kArea);
  Drawn d = draw(app, {80, 24});
  EXPECT_EQ(trimmed(d.rows[23]), "Replacement: <empty>    (press <enter> or <C-s> to accept replacement)");
  // "Replacement: " is 13 columns wide, so an empty input has its cursor at column 13.
  EXPECT_EQ(d.cursor, (term::Position{13, 23}));
  EXPECT_EQ(trimmed(d.rows[0]), "   a.txt");
  app.handle_key(ch('x'), kArea);
  app.handle_key(key(KeyCode::Enter, Mods::kAlt), kArea);
  app.handle_key(ch('y'), kArea);
  app.handle_key(key(KeyCode::Left), kArea);
  d = draw(app, {80, 24});
  EXPECT_TRUE(d.rows[23].starts_with("Replacement: x¬y    (press")) << d.rows[23];
  // The text is x, line feed, y, and Left put the cursor before the y, at character 2: 13 + 2 =
  // 15. The mark for the line feed takes one column.
  EXPECT_EQ(d.cursor, (term::Position{15, 23}));
  // Each preview's second line starts a row of its own.
  EXPECT_EQ(trimmed(d.rows[1]), "   1:foox");
  // This row holds the y of the first replacement, the space between the matches, then the second
  // foo and the x of its replacement.
  EXPECT_EQ(trimmed(d.rows[2]), "   +:y foox");
  EXPECT_EQ(trimmed(d.rows[3]), "   +:y");
  // Ctrl+v works in the input as well and types no v; three steps reach the mode that draws a line
  // feed as ␊.
  for (int i = 0; i < 3; ++i) app.handle_key(ch('v', Mods::kControl), kArea);
  d = draw(app, {80, 24});
  EXPECT_TRUE(d.rows[23].starts_with("Replacement: x␊y    (press")) << d.rows[23];
}

TEST(Draw, HelpScreen) {
  App app = make_app();
  app.handle_key(ch('?'), kArea);
  for (int i = 0; i < 5; ++i) app.handle_key(ch('j'), kArea);
  Drawn d = draw(app, {100, 30});
  EXPECT_NE(d.rows[0].find("kestrum help"), std::string::npos);
  EXPECT_NE(d.rows[0].find("Keybindings"), std::string::npos);
  // The sixth line of the manual is blank.
  EXPECT_TRUE(d.rows[1].starts_with("│ ")) << d.rows[1];
  EXPECT_TRUE(d.rows[2].starts_with("│kes - An interactive replacer")) << d.rows[2];
  EXPECT_NE(d.rows[1].find("[Key]"), std::string::npos);
  EXPECT_NE(d.rows[3].find("MODE: ALL"), std::string::npos);
  EXPECT_TRUE(d.rows[28].starts_with(" HELP  "));
  EXPECT_TRUE(d.rows[29].starts_with("Viewing Help. Press <esc> or <q> to return..."));

  // Below 130 columns the actions wrap instead of being cut.
  d = draw(app, {90, 40});
  std::string keys;
  for (const auto& r : d.rows) {
    // The right box's text: after the third border of the row.
    std::size_t at = 0;
    for (int i = 0; i < 3 && at != std::string::npos; ++i) at = r.find("│", at == 0 ? 0 : at + 1);
    if (at != std::string::npos) keys += r.substr(at) + "\n";
  }
  // The rows are joined with line feeds, so a phrase that wraps can't be found whole; each search
  // is for words that share a row.
  EXPECT_NE(keys.find("toggle how control"), std::string::npos) << keys;
  EXPECT_NE(keys.find("rendered"), std::string::npos) << keys;
  EXPECT_NE(keys.find("current item"), std::string::npos) << keys;
}

}  // namespace
}  // namespace ui::app
