#include "tui/app/app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "tui/app/app_test_util.h"
#include "tui/job/diff_computation.h"
#include "tui/session.h"
#include "tui/theme/sandbox_test_util.h"

namespace tui::app {
namespace {

using term::KeyCode;
using term::KeyEvent;
using testing::drain;
using testing::names;
using testing::StringWriter;

actions::DiffSessionData session(std::string before, std::string after) {
  actions::DiffSessionData data;
  data.before_path = "/nonexistent/a.txt";
  data.after_path = "/nonexistent/b.txt";
  data.before_contents = std::move(before);
  data.after_contents = std::move(after);
  return data;
}

// Forty lines a side; line 10 of the before side moved to line 30 after.
actions::DiffSessionData forty_lines() {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\n";
  auto data = session(text, text);
  using diff::text::render_options::TextOperation;
  data.before_ranges = {{{9, 0, 9, 7}, {29, 0, 29, 7}, TextOperation::Move}};
  data.after_ranges = {{{29, 0, 29, 7}, {9, 0, 9, 7}, TextOperation::Move}};
  return data;
}

// Installing a diff records its pair and some keys save settings: every
// test here runs with a private home and configuration.
class AppEvents : public theme::ConfigSandbox {};
class AppActions : public theme::ConfigSandbox {};
class AppViewerKeys : public theme::ConfigSandbox {};
class AppMouse : public theme::ConfigSandbox {};
class AppOpening : public theme::ConfigSandbox {};
class StatusBar : public theme::ConfigSandbox {};
class Rendering : public theme::ConfigSandbox {};

using Fixture = testing::Harness;

TEST_F(AppEvents, AnIdleScreenIsNotRedrawnButOneAfterAKeyIs) {
  Fixture f;
  f.feed(events::Render{});
  EXPECT_TRUE(drain(f.app).empty());

  f.feed(KeyEvent::chr('j'));
  EXPECT_EQ(names(drain(f.app)), (std::vector<std::string_view>{"Render"}));
  f.feed(events::Render{});
  f.apply();
  EXPECT_FALSE(f.app.dirty);
  f.feed(events::Render{});
  EXPECT_TRUE(drain(f.app).empty());
}

TEST_F(AppEvents, WhileDiffingEveryFrameIsDrawn) {
  Fixture f;
  f.app.mode = AppMode::Diffing;
  f.feed(events::Render{});
  EXPECT_EQ(names(drain(f.app)), (std::vector<std::string_view>{"Render"}));
}

TEST_F(AppEvents, KeysByMode) {
  struct Case {
    AppMode mode;
    KeyEvent key;
    std::vector<std::string_view> sent;
  };
  const Case cases[] = {
      {AppMode::Viewer, KeyEvent::chr('q'), {"Quit"}},
      {AppMode::Viewer, KeyEvent::key(KeyCode::Esc), {"Quit"}},
      {AppMode::Search, KeyEvent::chr('q'), {"SearchQueryChanged"}},
      {AppMode::Search, KeyEvent::chr('c', term::Mods::kControl), {"Quit"}},
      {AppMode::Help, KeyEvent::chr('z', term::Mods::kControl), {"Suspend"}},
      {AppMode::GoToLine, KeyEvent::key(KeyCode::Esc), {"DialogCancelled"}},
      {AppMode::Diffing, KeyEvent::chr('j'), {}},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.app.mode = c.mode;
    f.app.search_modal = SearchModal{};
    f.app.goto_input = "";
    f.app.help = HelpModal{};
    f.feed(c.key);
    EXPECT_EQ(names(drain(f.app)), c.sent) << static_cast<int>(c.mode);
  }
}

// A bare Enter repeats the last search; Enter on a query typed and erased
// clears the highlights and keeps the last search for the next repeat.
TEST_F(AppEvents, SearchHighlightsCanBeClearedAndTheRepeatStays) {
  Fixture f;
  f.app.diff_viewer.install(forty_lines());
  const auto search = [&](const std::vector<KeyEvent>& typed) {
    f.key(KeyEvent::chr('/'));
    for (const KeyEvent& k : typed) f.key(k);
    f.key(KeyEvent::key(KeyCode::Enter));
    EXPECT_EQ(f.app.mode, AppMode::Viewer);
    return f.app.diff_viewer.active_panel().search_matches.size();
  };
  const auto chars = [](std::string_view text) {
    std::vector<KeyEvent> keys;
    for (char c : text) keys.push_back(KeyEvent::chr(static_cast<char32_t>(c)));
    return keys;
  };
  EXPECT_EQ(search(chars("line 3")), 11u);
  EXPECT_EQ(search({}), 11u);  // repeated
  EXPECT_EQ(search({KeyEvent::chr('x'), KeyEvent::key(KeyCode::Backspace)}), 0u);
  EXPECT_EQ(f.app.last_search, "line 3");
  EXPECT_EQ(search({}), 11u);
}

TEST_F(AppEvents, GoToLineSendsOnlyUsableNumbers) {
  struct Case {
    std::vector<char32_t> typed;
    std::optional<std::size_t> line;
  };
  const Case cases[] = {{{'1', '2'}, 12}, {{'0'}, std::nullopt}, {{}, std::nullopt}, {{'x', '7'}, 7}};
  for (const Case& c : cases) {
    Fixture f;
    f.feed(KeyEvent::chr('g'));
    EXPECT_EQ(f.app.mode, AppMode::GoToLine);
    for (char32_t ch : c.typed) f.feed(KeyEvent::chr(ch));
    drain(f.app);
    f.feed(KeyEvent::key(KeyCode::Enter));
    const auto sent = drain(f.app);
    ASSERT_EQ(sent.size(), 1u);
    if (c.line) {
      EXPECT_EQ(sent[0], actions::Action(actions::JumpToLineSubmitted{*c.line}));
    } else {
      EXPECT_EQ(sent[0], actions::Action(actions::DialogCancelled{}));
    }
  }
}

TEST_F(AppActions, AStaleDiffIsDroppedAndTheCurrentOneInstalled) {
  Fixture f;
  f.send(actions::StartDiff{"/nonexistent/a", "/nonexistent/b"});
  f.apply();
  // The job reports a failure for the missing files; only what was asked
  // for last counts.
  EXPECT_EQ(f.app.mode, AppMode::Diffing);
  const std::uint64_t current = f.app.generation;
  f.send(actions::DiffComputed{current - 1, actions::DiffReadyOutcome{session("old\n", "old2\n"), {}}});
  f.apply();
  EXPECT_EQ(f.app.mode, AppMode::Diffing);
  EXPECT_EQ(f.app.diff_viewer.before.line_count(), 0u);

  f.send(actions::DiffComputed{current, actions::DiffReadyOutcome{session("one\ntwo\n", "one\n"), {}}});
  f.apply();
  EXPECT_EQ(f.app.mode, AppMode::Viewer);
  EXPECT_EQ(f.app.diff_viewer.before.line_count(), 2u);
  EXPECT_FALSE(f.app.diff_started);
}

TEST_F(AppActions, EscWhileDiffingCancelsAndTheLateResultIsIgnored) {
  Fixture f;
  f.send(actions::StartDiff{"/nonexistent/a", "/nonexistent/b"});
  f.apply();
  const std::uint64_t started = f.app.generation;
  f.feed(KeyEvent::key(KeyCode::Esc));
  f.apply();
  EXPECT_EQ(f.app.mode, AppMode::Viewer);
  EXPECT_GT(f.app.generation, started);
  // The real job fails at once on the missing files and may have been heard
  // before the Esc; only the late result below is under test.
  f.app.status = {};
  f.send(actions::DiffComputed{started, actions::DiffFailedOutcome{"late"}});
  f.apply();
  EXPECT_FALSE(f.app.status);
}

// A cancelled diff says so: unpainted texts would read as "no changes".
TEST_F(AppActions, ACancelledDiffSaysSoAndHowToRunItAgain) {
  struct Case {
    bool earlier_result;
    std::string status;
  };
  const Case cases[] = {
      {false, "Diff cancelled: no changes are shown. Press r to diff again."},
      {true, "Diff cancelled: the previous result is shown. Press r to diff again."},
  };
  for (const Case& c : cases) {
    Fixture f;
    if (c.earlier_result) f.app.diff_viewer.install(forty_lines());
    else f.app.diff_viewer.before.load_text("a.txt", "text\n");
    f.app.mode = AppMode::Diffing;
    f.feed(KeyEvent::key(KeyCode::Esc));
    EXPECT_EQ(f.app.mode, AppMode::Viewer);
    EXPECT_EQ(f.app.status, c.status);
  }
}

TEST_F(AppActions, TheCursorComesBackAfterTheNextDiff) {
  Fixture f;
  f.app.diff_viewer.install(session("a\nbb\nccc\n", "a\nbb\nccc\n"));
  f.app.diff_viewer.after.height = f.app.diff_viewer.before.height = 10;
  f.app.diff_viewer.active = Panel::After;
  f.app.diff_viewer.after.set_cursor_position(2, 2);
  f.app.remember_cursor();
  f.send(actions::DiffReady{session("a\nbb\nccc\n", "a\nbb\nccc\n"), {}});
  f.apply();
  EXPECT_EQ(f.app.diff_viewer.active, Panel::After);
  EXPECT_EQ(f.app.diff_viewer.after.cursor(), (components::diff_viewer::Cursor{2, 2}));
  EXPECT_FALSE(f.app.restore_cursor);
}

TEST_F(AppActions, OnlyOptionsThatChangeTheDiffStartANewOne) {
  struct Case {
    std::size_t option;
    bool rediff;
  };
  const Case cases[] = {{0, false}, {1, false}, {7, false}, {2, true}, {9, true}, {8, true}};
  for (const Case& c : cases) {
    Fixture f;
    f.app.diff_viewer.install(forty_lines());
    f.app.diff_viewer.before.set_cursor_position(5, 2);
    f.app.before_path = "a.txt";
    f.app.after_path = "b.txt";
    RenderOptions options = f.app.diff_viewer.options;
    options.toggle(c.option);
    const std::uint64_t generation = f.app.generation;
    f.send(actions::RenderOptionsChanged{options});
    f.apply();
    EXPECT_EQ(f.app.diff_viewer.options, options);
    // The new diff started within the same round of actions; it may also
    // have ended within it, which puts the cursor back.
    EXPECT_EQ(f.app.generation != generation, c.rediff) << c.option;
    if (!c.rediff) {
      EXPECT_FALSE(f.app.restore_cursor) << c.option;
    } else if (f.app.mode == AppMode::Diffing) {
      EXPECT_TRUE(f.app.restore_cursor) << c.option;
    }
    EXPECT_EQ(theme::load_render_options(), options) << c.option;
  }
}

TEST_F(AppActions, ReloadDiffsThePairAgainAndKeepsTheCursor) {
  Fixture f;
  f.app.diff_viewer.install(forty_lines());
  f.app.diff_viewer.before.height = 10;
  f.app.diff_viewer.before.set_cursor_position(7, 3);
  f.app.before_path = "a.txt";
  f.app.after_path = "b.txt";
  f.feed(KeyEvent::chr('r'));
  EXPECT_EQ(drain(f.app), (std::vector<actions::Action>{actions::StartDiff{"a.txt", "b.txt"}}));
  ASSERT_TRUE(f.app.restore_cursor);
  EXPECT_EQ(f.app.restore_cursor->line, 7u);
  EXPECT_EQ(f.app.restore_cursor->column, 3u);
}

TEST_F(AppActions, ClipboardWritesOsc52AndCountsCharacters) {
  struct Case {
    std::string text;
    std::string bytes;
    std::size_t chars;
  };
  const Case cases[] = {
      {"ñéü", "\x1b]52;c;w7HDqcO8\x07", 3},
      {"", "\x1b]52;c;\x07", 0},
      {"ab", "\x1b]52;c;YWI=\x07", 2},
      {"a", "\x1b]52;c;YQ==\x07", 1},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.writer.out.clear();
    f.send(actions::CopyToClipboard{c.text});
    f.apply();
    EXPECT_EQ(f.writer.out, c.bytes) << c.text;
    EXPECT_EQ(f.app.copied_chars, c.chars);
  }
}

TEST_F(AppActions, ADiffWithANoticeShowsItForSixteenTicks) {
  Fixture f;
  auto data = session("", "new\n");
  using diff::text::render_options::TextOperation;
  data.after_ranges = {{{0, 0, 0, 3}, {0, 0, 0, 0}, TextOperation::Insert}};
  f.send(actions::DiffReady{data, {}});
  f.apply();
  ASSERT_TRUE(f.app.notice);
  EXPECT_EQ(*f.app.notice, diff::text::summary::DiffSummary::NewFile);
  EXPECT_EQ(f.app.notice_ticks, 16);
  f.send(actions::Tick{});
  f.apply();
  EXPECT_EQ(f.app.notice_ticks, 15);
  f.feed(KeyEvent::chr('j'));
  EXPECT_EQ(f.app.notice_ticks, 0);
}

// A panel's lines as shown: each piece with its colour, if any.
std::string shown(const components::diff_viewer::CodeViewer& panel) {
  std::string out;
  for (const auto& line : panel.highlighted) {
    for (const auto& span : line.spans) {
      out += span.content;
      if (const auto c = span.style.fg) out += fmt::format("<{},{},{}>", c->r, c->g, c->b);
      out += '|';
    }
    out += '\n';
  }
  return out;
}

// Applies actions as they come until `done` holds; false after 30 s.
bool apply_until(Fixture& f, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (!f.app.handle_actions(f.terminal)) return false;
  }
  return true;
}

TEST_F(AppActions, RecolouringRunsInTheBackgroundAndDropsStaleColours) {
  Fixture f;
  auto data = session("int a = 1;\n", "int b = 2;\n");
  data.before_path = "/nonexistent/a.c";
  data.after_path = "/nonexistent/b.c";
  // A result the job could not colour: the panels are coloured once the
  // background colouring is in.
  f.send(actions::DiffReady{data, {}});
  f.apply();
  const auto& before = f.app.diff_viewer.before;
  ASSERT_TRUE(apply_until(f, [&] { return !f.app.recolour_jobs.busy() && !before.highlighted.empty(); }));
  f.apply();
  const std::string coloured = shown(before);
  EXPECT_NE(coloured.find("int<"), std::string::npos) << coloured;

  const auto made = [&](std::string before_text, widgets::code_viewer::HighlightSettings settings) {
    return run_recolour({data.before_path, std::move(before_text), data.after_path, data.after_contents, settings});
  };
  // Made for a text the panel no longer shows, or under other settings.
  f.send(actions::Recoloured{made("// gone\n", f.app.diff_viewer.highlight_settings())});
  f.send(actions::Recoloured{made(data.before_contents, {std::nullopt, false})});
  f.apply();
  EXPECT_EQ(shown(before), coloured);

  // The key answers at once; the panels keep their colours until the
  // plain ones are in.
  f.feed(KeyEvent::chr('S'));
  EXPECT_FALSE(f.app.diff_viewer.syntax_highlighting);
  EXPECT_EQ(shown(before), coloured);
  ASSERT_TRUE(apply_until(f, [&] { return shown(before) != coloured; }));
  EXPECT_EQ(shown(before), "int a = 1;|\n");
  EXPECT_EQ(shown(f.app.diff_viewer.after), "int b = 2;|\n");
  // The colours made while it was on are stale now.
  f.send(actions::Recoloured{made(data.before_contents, {std::nullopt, true})});
  f.apply();
  EXPECT_EQ(shown(before), "int a = 1;|\n");

  // Back on under a theme of another name (unknown themes colour as the
  // default one does).
  f.app.diff_viewer.toggle_syntax_highlighting();
  f.send(actions::SyntaxThemeChanged{"no such theme"});
  f.apply();
  ASSERT_TRUE(apply_until(f, [&] { return shown(before) == coloured; }));
  EXPECT_EQ(f.app.diff_viewer.highlight_settings().theme_name, "no such theme");
}

TEST_F(AppViewerKeys, MoveTheCursorAndTheView) {
  struct Case {
    std::vector<KeyEvent> keys;
    Panel panel;
    std::size_t line, column, before_top, after_top;
  };
  const Case cases[] = {
      {{KeyEvent::key(KeyCode::Down), KeyEvent::chr('l')}, Panel::Before, 1, 1, 0, 0},
      {{KeyEvent::key(KeyCode::End)}, Panel::Before, 39, 0, 30, 30},
      {{KeyEvent::key(KeyCode::End), KeyEvent::key(KeyCode::Home)}, Panel::Before, 0, 0, 0, 0},
      {{KeyEvent::key(KeyCode::PageDown)}, Panel::Before, 0, 0, 10, 10},
      {{KeyEvent::chr('e', term::Mods::kControl)}, Panel::Before, 0, 0, 1, 1},  // both views scroll
      // The change, then across to its counterpart.
      {{KeyEvent::chr('n'), KeyEvent::key(KeyCode::Enter)}, Panel::After, 29, 0, 4, 24},
      {{KeyEvent::key(KeyCode::Tab)}, Panel::After, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.app.diff_viewer.install(forty_lines());
    f.app.diff_viewer.before.height = f.app.diff_viewer.after.height = 10;
    // From the top of both texts rather than at the first change.
    for (auto* p : {&f.app.diff_viewer.before, &f.app.diff_viewer.after}) {
      p->set_cursor_position(0, 0);
      p->top = 0;
    }
    for (const auto& k : c.keys) f.feed(k);
    const auto& v = f.app.diff_viewer;
    EXPECT_EQ(v.active, c.panel) << c.keys.size();
    EXPECT_EQ(v.active_panel().cursor(), (components::diff_viewer::Cursor{c.line, c.column})) << c.line;
    EXPECT_EQ(v.before.top, c.before_top) << c.line;
    EXPECT_EQ(v.after.top, c.after_top) << c.line;
  }
}

TEST_F(AppMouse, AClickOnTheGutterPutsTheCursorAtColumnZeroAndADragCopies) {
  Fixture f;
  f.app.diff_viewer.install(forty_lines());
  auto& v = f.app.diff_viewer;
  v.before.height = v.after.height = 10;
  v.before_rect = {1, 1, 40, 10};
  v.after_rect = {43, 1, 40, 10};
  // What an earlier drag in the other panel left.
  v.before.selection = diff::text_range::TextRange{0, 0, 0, 3};
  v.before.drag_anchor = components::diff_viewer::Cursor{0, 0};
  using components::diff_viewer::Cursor;
  using diff::text_range::TextRange;
  using term::MouseEvent;
  using term::MouseKind;
  f.feed(MouseEvent{MouseKind::Down, term::MouseButton::Left, 44, 3, 0});
  EXPECT_EQ(v.active, Panel::After);
  EXPECT_EQ(v.after.cursor(), (Cursor{2, 0}));
  EXPECT_EQ(v.after.drag_anchor, (Cursor{2, 0}));
  EXPECT_FALSE(v.after.selection);
  EXPECT_FALSE(v.before.selection);
  EXPECT_FALSE(v.before.drag_anchor);
  drain(f.app);
  // Gutter of three columns: column 48 is byte 2 of its line.
  f.feed(MouseEvent{MouseKind::Drag, term::MouseButton::Left, 48, 4, 0});
  EXPECT_EQ(v.after.selection, (TextRange{2, 0, 3, 2}));
  // Dragging back above the anchor keeps the range in text order.
  f.feed(MouseEvent{MouseKind::Drag, term::MouseButton::Left, 46, 2, 0});
  EXPECT_EQ(v.after.selection, (TextRange{1, 0, 2, 0}));
  f.feed(MouseEvent{MouseKind::Drag, term::MouseButton::Left, 48, 4, 0});
  // The other panel does not take the drag over.
  f.feed(MouseEvent{MouseKind::Drag, term::MouseButton::Left, 5, 5, 0});
  EXPECT_FALSE(v.before.selection);
  f.feed(MouseEvent{MouseKind::Up, term::MouseButton::Left, 48, 4, 0});
  const auto sent = drain(f.app);
  EXPECT_NE(std::find(sent.begin(), sent.end(), actions::Action(actions::CopyToClipboard{"line 3\nli"})), sent.end());
  EXPECT_FALSE(v.after.drag_anchor);
  EXPECT_EQ(v.after.selection, (TextRange{2, 0, 3, 2}));  // still shown
  // A click outside both panels changes nothing.
  f.feed(MouseEvent{MouseKind::Down, term::MouseButton::Left, 42, 3, 0});
  EXPECT_EQ(v.active, Panel::After);
  // A click that does not move selects nothing and copies nothing.
  f.feed(MouseEvent{MouseKind::Down, term::MouseButton::Left, 46, 5, 0});
  EXPECT_FALSE(v.after.selection);
  f.feed(MouseEvent{MouseKind::Up, term::MouseButton::Left, 46, 5, 0});
  EXPECT_EQ(names(drain(f.app)), (std::vector<std::string_view>{"Render", "Render"}));
  // A press on the moved line shows its counterpart in the other panel.
  v.after.top = 25;
  EXPECT_FALSE(v.before.cross_highlight);
  f.feed(MouseEvent{MouseKind::Down, term::MouseButton::Left, 46, 5, 0});
  EXPECT_EQ(v.after.cursor(), (Cursor{29, 0}));
  EXPECT_EQ(v.before.cross_highlight, (TextRange{9, 0, 9, 7}));
  // A new diff drops what the mouse left.
  f.feed(MouseEvent{MouseKind::Drag, term::MouseButton::Left, 48, 6, 0});
  f.app.diff_viewer.install(forty_lines());
  EXPECT_FALSE(v.after.selection);
  EXPECT_FALSE(v.after.drag_anchor);
}

TEST_F(StatusBar, CountsCharactersNotBytes) {
  Fixture f;
  f.app.diff_viewer.install(session("a\u00f1b\n", "a\u00f1b\n"));
  f.app.diff_viewer.before.set_cursor_position(0, 3);
  EXPECT_EQ(status_text(f.app).substr(0, 12), "Ln 1, Col 3");
}

// `n` and the counter agree, and a change painted on both sides is one
// stop: "a = 1, b = 2, c = 3, d = 4" to a line added, one updated and one
// appended.
TEST_F(StatusBar, TheChangeCounterFollowsEveryStop) {
  Fixture f;
  auto diff = job::compute_diff_of_texts("a.py", "a = 1\nb = 2\nc = 3\nd = 4\n", "b.py",
                                         "a = 1\nx = 0\nb = 2\nc = 30\nd = 4\ne = 5\n", {});
  ASSERT_TRUE(diff);
  auto& v = f.app.diff_viewer;
  v.before.height = v.after.height = 10;
  v.install(diff->first);
  const auto counter = [&] {
    const std::string text = status_text(f.app);
    const auto at = text.find("change ");
    return at == std::string::npos ? text : text.substr(at, text.find(' ', at + 7) - at);
  };
  EXPECT_EQ(counter(), "change 1/3");  // ahead of the first change
  struct Step {
    Panel panel;
    std::size_t line;
    std::string counter;
  };
  const Step steps[] = {{Panel::After, 1, "change 1/3"},  // x = 0
                        {Panel::Before, 2, "change 2/3"}, // c = 3 -> c = 30
                        {Panel::After, 5, "change 3/3"},  // e = 5
                        {Panel::After, 1, "change 1/3"}};
  for (const Step& s : steps) {
    v.jump_to_change(true);
    EXPECT_EQ(v.active, s.panel) << s.counter;
    EXPECT_EQ(v.active_panel().cursor().line, s.line) << s.counter;
    EXPECT_EQ(counter(), s.counter);
  }
  v.jump_to_change(false);
  EXPECT_EQ(counter(), "change 3/3");
  // The after half of the update counts as that update, from either panel.
  v.active = Panel::After;
  v.after.set_cursor_position(3, 5);
  v.sync_cross_highlight();
  EXPECT_EQ(counter(), "change 2/3");
  v.jump_to_change(true);
  EXPECT_EQ(counter(), "change 3/3");
  v.active = Panel::After;
  v.after.set_cursor_position(3, 5);
  v.jump_to_change(false);  // back to the start of the change it is in
  EXPECT_EQ(v.active, Panel::Before);
  EXPECT_EQ(v.before.cursor().line, 2u);
  // Between changes: the next one; after the last: the last.
  v.active = Panel::Before;
  v.before.set_cursor_position(1, 0);  // where x = 0 was added
  EXPECT_EQ(counter(), "change 1/3");
  v.before.set_cursor_position(1, 2);
  EXPECT_EQ(counter(), "change 2/3");
  v.before.set_cursor_position(3, 0);
  EXPECT_EQ(counter(), "change 3/3");
}

TEST_F(StatusBar, RenderOptionsBadge) {
  RenderOptions extended;
  for (std::size_t i = 0; i < 10; ++i) *extended.field(i) = i != 2;
  struct Case {
    std::vector<std::size_t> flipped;
    std::optional<std::string> badge;
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{2}, "[whole updates on]"},
      {{0, 9}, "[indentation, whole words off]"},
      {{0, 2}, "[indentation off; whole updates on]"},
  };
  for (const Case& c : cases) {
    RenderOptions o = extended;
    for (std::size_t i : c.flipped) o.toggle(i);
    EXPECT_EQ(render_options_badge(o), c.badge);
  }
  RenderOptions minimal;
  for (std::size_t i = 0; i < 10; ++i) *minimal.field(i) = false;
  EXPECT_EQ(render_options_badge(minimal), "[minimal]");
}

TEST_F(Rendering, TwoPanelsFromTheWideColumnsWidth) {
  struct Case {
    std::uint16_t width;
    std::optional<std::uint16_t> wide;
    bool two;
  };
  const Case cases[] = {{159, std::nullopt, false}, {160, std::nullopt, true}, {100, 100, true}, {99, 100, false}};
  for (const Case& c : cases) {
    StringWriter writer;
    term::Terminal terminal(writer, {c.width, 10});
    App app;
    app.diff_viewer.wide_columns = c.wide;
    app.diff_viewer.install(session("x\n", "y\n"));
    ASSERT_TRUE(app.render(terminal));
    EXPECT_EQ(!app.diff_viewer.single_panel, c.two) << c.width;
    EXPECT_EQ(writer.out.find(" After ") != std::string::npos, c.two) << c.width;
  }
}

// While the configuration file does not load no change is saved: the
// reason stays on its own row whatever else the status line says, the
// settings included, until a load succeeds.
TEST_F(Rendering, AConfigurationThatDoesNotLoadStaysOnScreen) {
  theme::CONFIG_ERROR.set("/x/config.toml: Bad TOML data");
  Fixture f;
  f.app.diff_viewer.install(session("x\n", "y\n"));
  f.app.status = "Failed to read file t_b.txt";
  const auto rows = [&] {
    term::Buffer buffer({0, 0, 100, 12});
    f.app.draw_viewer(buffer, {0, 0, 100, 12});
    return buffer.rows();
  };
  const std::string shown = "config not loaded, using defaults and leaving the file alone - /x/config.toml: Bad TOML data";
  EXPECT_TRUE(rows()[9].starts_with("Failed to read file t_b.txt")) << rows()[9];
  EXPECT_TRUE(rows()[10].starts_with(shown)) << rows()[10];
  f.app.status.reset();  // as a finished diff does
  EXPECT_TRUE(rows()[10].starts_with(shown)) << rows()[10];
  EXPECT_TRUE(rows()[11].starts_with("Ln 1, Col 1")) << rows()[11];
  f.key(term::KeyEvent::chr('M'));
  ASSERT_EQ(f.app.mode, AppMode::Settings);
  EXPECT_NE(f.writer.out.find("config not loaded"), std::string::npos) << f.writer.out;
  theme::CONFIG_ERROR.reset();
  f.app.mode = AppMode::Viewer;
  EXPECT_TRUE(rows()[11].starts_with("Ln 1, Col 1")) << rows()[10];
  EXPECT_FALSE(rows()[10].starts_with("config")) << rows()[10];
}

// git names the missing side of an added or deleted file /dev/null.
TEST_F(Rendering, TheMissingSideOfAnAddedOrDeletedFileIsTitledSo) {
  struct Case {
    std::string before, after;
    std::string title;
  };
  const Case cases[] = {{"/x/a.txt", "/dev/null", " After  (deleted file)"},
                        {"/dev/null", "/x/a.txt", " Before  (new file)"}};
  for (const Case& c : cases) {
    Fixture f;
    auto data = session("x\n", "");
    data.before_path = c.before;
    data.after_path = c.after;
    f.app.diff_viewer.install(data);
    term::Buffer buffer({0, 0, 170, 10});
    f.app.draw_viewer(buffer, {0, 0, 170, 10});
    EXPECT_NE(buffer.rows()[0].find(c.title), std::string::npos) << buffer.rows()[0];
    EXPECT_EQ(buffer.rows()[0].find("null"), std::string::npos) << buffer.rows()[0];
  }
}

TEST_F(Rendering, DiffingShowsOnlyTheProgressLine) {
  StringWriter writer;
  term::Terminal terminal(writer, {40, 5});
  App app;
  app.mode = AppMode::Diffing;
  ASSERT_TRUE(app.render(terminal));
  terminal.swap_buffers();
  // Blank cells are never written to a blank screen.
  EXPECT_NE(writer.out.find("Diffing…"), std::string::npos) << writer.out;
  EXPECT_NE(writer.out.find("cancels)"), std::string::npos) << writer.out;
  EXPECT_EQ(writer.out.find("Ln 1"), std::string::npos);
}

TEST_F(Rendering, ThePromptPutsTheCursorAfterTheTypedText) {
  StringWriter writer;
  term::Terminal terminal(writer, {60, 10});
  App app;
  app.mode = AppMode::Search;
  app.search_modal = SearchModal{std::nullopt, "世a", std::nullopt};
  ASSERT_TRUE(app.render(terminal));
  // Box 50 wide at x 5; the text after the border and the slash is 3
  // columns wide.
  EXPECT_NE(writer.out.find("\x1b[?25h"), std::string::npos);
  EXPECT_NE(writer.out.find(fmt::format("\x1b[{};{}H", 3 + 1 + 1, 5 + 2 + 3 + 1)), std::string::npos) << writer.out;
}

TEST(Session, CommandLineRenderOptions) {
  SessionOptions both;
  both.minimal = both.extended = true;
  auto none = render_options_override(both);
  ASSERT_TRUE(none);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_FALSE(*none->field(i)) << i;

  SessionOptions extended_whole;
  extended_whole.extended = extended_whole.whole_updates = true;
  auto all = render_options_override(extended_whole);
  ASSERT_TRUE(all);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_TRUE(*all->field(i)) << i;

  EXPECT_FALSE(render_options_override(SessionOptions{}));
}

TEST_F(AppOpening, AFileChosenInTheSelectorGoesToItsPanel) {
  const std::string a = (work() / "chosen_a.txt").string(), b = (work() / "chosen_b.txt").string();
  std::ofstream(a) << "one\n";
  std::ofstream(b) << "two\nthree\n";
  Fixture f;
  ASSERT_TRUE(f.app.select_file_for_panel(Panel::Before, a));
  f.app.dialog_panel = Panel::After;
  f.app.mode = AppMode::FileDialog;
  const std::uint64_t before = f.app.generation;
  f.send(actions::FileSelected{b});
  f.apply();
  EXPECT_FALSE(f.app.dialog_panel);
  EXPECT_EQ(f.app.after_path, b);
  EXPECT_EQ(f.app.diff_viewer.after.line_count(), 2u);
  // Both sides are set, so the pair's diff has started; a quick one may
  // already be back within the same round.
  EXPECT_EQ(f.app.generation, before + 1);
  EXPECT_NE(f.app.mode, AppMode::FileDialog);
}

TEST_F(AppOpening, TheSecondFileStartsTheOneDiff) {
  const std::string dir = work().string();
  const std::string a = dir + "/app_open_a.txt", b = dir + "/app_open_b.txt", bin = dir + "/app_open.bin";
  std::ofstream(a) << "one\n";
  std::ofstream(b) << "two\n";
  std::ofstream(bin) << "\x80\x81";
  Fixture f;
  ASSERT_TRUE(f.app.select_file_for_panel(Panel::Before, a));
  EXPECT_TRUE(drain(f.app).empty());
  EXPECT_EQ(f.app.diff_viewer.before.line_count(), 1u);
  // A binary file leaves the panel as it was and says why.
  ASSERT_TRUE(f.app.select_file_for_panel(Panel::After, bin));
  EXPECT_TRUE(drain(f.app).empty());
  EXPECT_EQ(f.app.status, "Binary file " + bin + " - nothing to show as text");
  ASSERT_TRUE(f.app.select_file_for_panel(Panel::After, b));
  EXPECT_EQ(drain(f.app), (std::vector<actions::Action>{actions::StartDiff{a, b}}));
  ASSERT_TRUE(f.app.select_file_for_panel(Panel::After, dir + "/app_open_missing.txt"));
  ASSERT_TRUE(f.app.status);
  EXPECT_EQ(f.app.status->rfind("Failed to read file " + dir + "/app_open_missing.txt: ", 0), 0u) << *f.app.status;
}

TEST(Session, WideColumnsFromTheEnvironment) {
  struct Case {
    const char* value;
    std::optional<std::uint16_t> width;
  };
  const Case cases[] = {{" 120 ", 120}, {"+120", 120}, {"39", std::nullopt}, {"1001", std::nullopt},
                        {"-5", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}, {nullptr, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(wide_columns_from_env(c.value), c.width) << (c.value ? c.value : "unset");
}

TEST(Session, EditorCommand) {
  const std::vector<std::string> relative = {"sh", "-c", "vi \"$@\"", "vi", "+12", "./docs/readme.md"};
  EXPECT_EQ(editor_command("   ", nullptr, "docs/readme.md", 12), relative);
  const std::vector<std::string> with_flag = {"sh", "-c", "code --wait \"$@\"", "code --wait", "+3", "/abs/-x.c"};
  EXPECT_EQ(editor_command(nullptr, "code --wait", "/abs/-x.c", 3), with_flag);
  EXPECT_EQ(editor_command("nano", "vim", "-rf", 1).back(), "./-rf");
}

// The editor command as sh runs it: an editor that is missing or cannot be
// run is reported; one that ran, whatever it answered, is not.
TEST_F(StatusBar, AnEditorThatNeverStartedIsReported) {
  const std::string plain = (root() / "work" / "plain").string();
  std::ofstream(plain) << "not a program\n";
  struct Case {
    std::string editor;
    std::optional<std::string> report;
  };
  const Case cases[] = {
      {"/nonexistent/editor", "editor '/nonexistent/editor' was not found (exit status 127)"},
      {plain, "editor '" + plain + "' could not be run (exit status 126)"},
      {"true", std::nullopt},
      {"false", std::nullopt},
  };
  for (const Case& c : cases) {
    common::Command command;
    command.argv = editor_command(c.editor.c_str(), nullptr, "x.txt", 1);
    command.stdout_mode = command.stderr_mode = common::Stdio::Null;
    EXPECT_EQ(editor_failure(common::run_process(command), c.editor), c.report) << c.editor;
  }
  common::Result<common::ProcessOutput> unstarted = common::fail("no fork");
  EXPECT_EQ(editor_failure(unstarted, "vi"), "failed to launch editor 'vi': no fork");
}

}  // namespace
}  // namespace tui::app
