/*
 * Exercises one code panel on its own, from the text it is given to the cells it paints. A fresh
 * CodeViewer is filled through load_text, then its lines, name, cursor or drawn rows are read
 * back.
 */
#include "tui/components/diff_viewer.h"

#include <gtest/gtest.h>

#include "tui/job/display_safe.h"

namespace tui::components::diff_viewer {
namespace {

using diff::text::render_options::TextOperation;

TEST(CodeViewer, SplitsLinesLikeThePanels) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // A "\r" is dropped only as part of "\r\n", and a final "\n" opens no further line.
  const Case cases[] = {
      {"a\r\nb", {"a", "b"}}, {"a\n", {"a"}}, {"\n", {""}}, {"a\r", {"a\r"}}, {"", {}}, {"x\n\ny", {"x", "", "y"}},
  };
  for (const Case& c : cases) {
    CodeViewer v;
    v.load_text(std::nullopt, c.text);
    std::vector<std::string> got;
    for (std::size_t i = 0; i < v.line_count(); ++i) got.emplace_back(v.line(i));
    EXPECT_EQ(got, c.lines) << c.text;
  }
}

TEST(CodeViewer, FilenameIsTheLastComponent) {
  struct Case {
    std::optional<std::string> path;
    std::string name;
  };
  // A path without an ordinary last component gives an empty name, not "Untitled".
  const Case cases[] = {{std::nullopt, "Untitled"}, {"src/a.c", "a.c"}, {"/", ""}, {"x/..", ""}, {"b\xff.c", "b\uFFFD.c"}};
  for (const Case& c : cases) {
    CodeViewer v;
    v.load_text(c.path, "");
    EXPECT_EQ(v.filename(), c.name);
  }
}

TEST(CodeViewer, TheCursorStaysOnTheTextAndOnACharacter) {
  CodeViewer v;
  v.load_text(std::nullopt, "a\u00f1b\nxy\n");
  v.height = 5;
  v.set_cursor_position(0, 2);  // inside the two bytes of the n with tilde
  EXPECT_EQ(v.cursor(), (Cursor{0, 1}));
  v.set_cursor_position(9, 9);
  EXPECT_EQ(v.cursor(), (Cursor{1, 2}));
}

TEST(DrawPanel, TextFromTheFileNeverReachesTheTerminalAsControls) {
  CodeViewer v;
  v.load_text("evil.txt", job::display_safe("a\x1b[2Jb\u202e\tc\n"));
  v.height = 1;
  term::Buffer buffer(term::Rect{0, 0, 20, 2});
  // Seven columns of text precede the tab, which here fills just one cell.
  draw_panel(buffer, buffer.area(), v, theme::palette(theme::OverlayTheme::Dracula), false, false);
  // The gutter, then the text with Esc a blank, the override a stand-in and the tab
  // expanded.
  EXPECT_EQ(buffer.rows()[0], "1 a [2Jb\uFFFD c         ");
}

}  // namespace
}  // namespace tui::components::diff_viewer
