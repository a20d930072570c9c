// The help's key column and the viewer's key handling agree: every key the
// help lists for the code viewer gets an answer, and no other key does.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tui/app/app.h"
#include "tui/components/help_modal.h"
#include "tui/theme/sandbox_test_util.h"

namespace tui::app {
namespace {

using components::help_modal::HelpKey;
using term::KeyCode;
using term::KeyEvent;
using term::Mods;

KeyEvent chr(char32_t c) { return KeyEvent::chr(c); }
KeyEvent ctrl(char32_t c) { return KeyEvent::chr(c, Mods::kControl); }
KeyEvent key(KeyCode code) { return KeyEvent::key(code); }

// What the help's entries mean as key presses. Mouse is not a key.
const std::map<HelpKey, std::vector<KeyEvent>>& viewer_keys() {
  // Built once, on the first call, and shared by the tests. An entry with an empty list, as for
  // the mouse, still counts when the entries are compared but yields no key presses.
  static const std::map<HelpKey, std::vector<KeyEvent>> keys = [] {
    std::vector<KeyEvent> digits;
    for (char32_t c = '1'; c <= '9'; ++c) digits.push_back(chr(c));
    return std::map<HelpKey, std::vector<KeyEvent>>{
        {{"Navigation", "Tab"}, {key(KeyCode::Tab)}},
        {{"Navigation", "h/j/k/l"}, {chr('h'), chr('j'), chr('k'), chr('l')}},
        {{"Navigation", "Arrow keys"}, {key(KeyCode::Left), key(KeyCode::Down), key(KeyCode::Up), key(KeyCode::Right)}},
        {{"Navigation", "Enter"}, {key(KeyCode::Enter)}},
        {{"Navigation", "n/p"}, {chr('n'), chr('p')}},
        {{"Navigation", "g"}, {chr('g')}},
        {{"Navigation", "/"}, {chr('/')}},
        {{"Navigation", ">/<"}, {chr('>'), chr('<')}},
        {{"Navigation", "Ctrl-d/Ctrl-u"}, {ctrl('d'), ctrl('u')}},
        {{"Navigation", "Ctrl-e/Ctrl-y"}, {ctrl('e'), ctrl('y')}},
        {{"Navigation", "Page Up/Down"}, {key(KeyCode::PageUp), key(KeyCode::PageDown)}},
        {{"Navigation", "Home/End"}, {key(KeyCode::Home), key(KeyCode::End)}},
        {{"Navigation", "Mouse"}, {}},
        {{"Files and diffing", "o"}, {chr('o')}},
        {{"Files and diffing", "1-9"}, digits},
        {{"Files and diffing", "r"}, {chr('r')}},
        {{"Files and diffing", "e"}, {chr('e')}},
        {{"Files and diffing", "G"}, {chr('G')}},
        {{"Files and diffing", "]/["}, {chr(']'), chr('[')}},
        {{"Files and diffing", "Esc"}, {key(KeyCode::Esc)}},
        {{"Appearance", "M, c"}, {chr('M'), chr('c')}},
        {{"Appearance", "v"}, {chr('v')}},
        {{"Appearance", "S"}, {chr('S')}},
        {{"Appearance", "H"}, {chr('H')}},
        {{"Other", "?"}, {chr('?')}},
        {{"Other", "q or Esc"}, {chr('q'), key(KeyCode::Esc)}},
        {{"Other", "Ctrl-C"}, {ctrl('c')}},
        {{"Other", "Ctrl-Z"}, {ctrl('z')}},
    };
  }();
  return keys;
}

// Keys of picture and container pairs: a content viewer takes them first.
const std::set<std::string_view> kContentSections = {"Pictures", "Archives and other containers"};

// Checks the help against the key handling in both directions: the entries must match the table,
// the table's presses must have an effect, and other presses must have none. The table is the link
// between the two, so a new key needs an entry there as well as in the help.
class HelpKeys : public theme::ConfigSandbox {
 protected:
  // A viewer on a small pair, with recent pairs for the start screen.
  struct Viewer {
    App app;
    // With start_screen set, the paths stay empty, which the digit keys need. Otherwise a loaded
    // pair is put straight into the App, so no diff has to run first.
    Viewer(const std::filesystem::path& dir, bool start_screen) {
      std::ofstream(dir / "a.txt") << "one\ntwo\nthree\n";
      std::ofstream(dir / "b.txt") << "one\n2\nthree\n";
      // Nine pairs, so that '9', which looks up index 8, also finds one.
      for (int i = 0; i < 9; ++i) app.recent_pairs.push_back({dir / "a.txt", dir / "b.txt"});
      if (start_screen) return;
      actions::DiffSessionData data;
      data.before_path = (dir / "a.txt").string();
      data.after_path = (dir / "b.txt").string();
      data.before_contents = "one\ntwo\nthree\n";
      data.after_contents = "one\n2\nthree\n";
      using diff::text::render_options::TextOperation;
      data.before_ranges = {{{1, 0, 1, 3}, {1, 0, 1, 1}, TextOperation::Update}};
      data.after_ranges = {{{1, 0, 1, 1}, {1, 0, 1, 3}, TextOperation::Update}};
      app.diff_viewer.install(data);
      app.before_path = data.before_path;
      app.after_path = data.after_path;
    }
    // Whether `k` changed anything or asked for anything.
    bool answers(const KeyEvent& k) {
      // Mode and review index are noted before the key is sent, as some keys show only as a change
      // in them. dirty is no use as a sign, since handle_event sets it for every key.
      const auto mode = app.mode;
      const auto index = app.review_position ? app.review_position->index : 0;
      (void)app.handle_event(events::Event{k});
      // Receiving takes the action off the queue, so a second call would not count it again.
      const bool queued = app.action_rx.try_recv().has_value();
      // editor_request is looked at separately because 'e' sends no action and leaves the mode as
      // it is.
      return queued || app.mode != mode || app.editor_request ||
             (app.review_position && app.review_position->index != index);
    }
  };
};

TEST_F(HelpKeys, TheTableHoldsWhatTheHelpLists) {
  std::set<HelpKey> listed;
  for (const HelpKey& k : components::help_modal::help_keys()) {
    if (!kContentSections.contains(k.section)) listed.insert(k);
  }
  std::set<HelpKey> table;
  for (const auto& [k, presses] : viewer_keys()) table.insert(k);
  // Comparing whole sets catches both a help entry missing from the table and a table entry the
  // help has dropped.
  EXPECT_EQ(listed, table);
  // The walk reads the whole text: sections in order, none lost.
  EXPECT_EQ(components::help_modal::help_keys().front(), (HelpKey{"Navigation", "Tab"}));
  EXPECT_EQ(components::help_modal::help_keys().back(), (HelpKey{"Other", "Ctrl-Z"}));
}

TEST_F(HelpKeys, EveryListedKeyGetsAnAnswer) {
  for (const auto& [entry, presses] : viewer_keys()) {
    for (const KeyEvent& k : presses) {
      // The digits reopen a recent pair from the empty start screen; Esc
      // cancels a diff under way (and quits otherwise).
      const bool digit = k.code == KeyCode::Char && k.ch >= '1' && k.ch <= '9';
      // A fresh viewer for each press, because an earlier key may have changed the mode or left a
      // request behind.
      Viewer viewer(work(), digit);
      // Matches only the entry named "Esc" alone. The Esc of "q or Esc" is pressed in Viewer mode
      // and so tests quitting.
      if (entry.keys == "Esc") viewer.app.mode = AppMode::Diffing;
      // "[" steps back from the second file of a reviewed set, "]" on from
      // the first.
      if (k == chr(']') || k == chr('[')) {
        // Two files are enough for one step either way: '[' starts at index 1 and can go to 0, ']'
        // starts at 0 and can go to 1.
        viewer.app.review_position = ReviewPosition{work(), review::WorkingTree{}, {{}, {}}, k == chr('[') ? 1u : 0u};
      }
      EXPECT_TRUE(viewer.answers(k)) << entry.section << ": " << entry.keys << " (" << static_cast<int>(k.code)
                                     << " " << static_cast<char>(k.ch) << ")";
    }
  }
}

TEST_F(HelpKeys, NoKeyTheHelpLeavesOutGetsAnAnswer) {
  // Modifiers are part of the identity, so listing Ctrl-d says nothing about a plain 'd' or Alt-d.
  std::set<std::pair<KeyCode, std::pair<char32_t, std::uint8_t>>> listed;
  for (const auto& [entry, presses] : viewer_keys()) {
    for (const KeyEvent& k : presses) listed.insert({k.code, {k.ch, k.mods}});
  }
  std::vector<KeyEvent> all;
  // Covers the 95 printable ASCII characters, 0x20 to 0x7E, each plain, with Ctrl and with Alt:
  // 285 presses before the special and function keys are added.
  for (char32_t c = 0x20; c < 0x7F; ++c) {
    all.push_back(chr(c));
    all.push_back(ctrl(c));
    all.push_back(KeyEvent::chr(c, Mods::kAlt));
  }
  for (KeyCode code : {KeyCode::Backspace, KeyCode::BackTab, KeyCode::Delete, KeyCode::Insert, KeyCode::Null}) {
    all.push_back(key(code));
  }
  for (std::uint8_t f = 1; f <= 12; ++f) all.push_back(KeyEvent::fn(f));
  for (const KeyEvent& k : all) {
    if (listed.contains({k.code, {k.ch, k.mods}})) continue;
    // The pair is loaded here, since the code viewer's keys are what the help lists. No content
    // viewer is set, so a key that only such a viewer uses must go unanswered.
    Viewer viewer(work(), false);
    EXPECT_FALSE(viewer.answers(k)) << static_cast<int>(k.code) << " '" << static_cast<char>(k.ch) << "' mods "
                                    << static_cast<int>(k.mods);
  }
}

}  // namespace
}  // namespace tui::app
