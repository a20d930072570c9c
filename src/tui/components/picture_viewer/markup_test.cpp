/*
 * Checks the SVG text view, first on its own and then inside a viewer. Markup holds the before and
 * after texts until the first call of view(), which hands them to the view it builds. The second
 * test walks one viewer through a fixed sequence: t enters the text view from swipe, a drawing
 * makes its keys work, and a second t leaves it.
 */
#include "tui/components/picture_viewer/markup.h"

#include <gtest/gtest.h>

#include "tui/components/picture_viewer/picture_viewer.h"
#include "tui/components/picture_viewer/picture_viewer_test_util.h"
#include "tui/theme/sandbox_test_util.h"

namespace tui::components::picture_viewer {
namespace {

using term::KeyCode;
using term::KeyEvent;
using testing::still;
using test_support::pictures::solid;

const std::string kBefore = "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<rect width=\"4\"/>\n</svg>\n";
const std::string kAfter = "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<rect width=\"5\"/>\n</svg>\n";

// The text view reads the saved settings: keep them in a sandbox.
class MarkupView : public theme::ConfigSandbox {};

TEST_F(MarkupView, IsBuiltOnceOnTheFirstAskAndTakesTheTexts) {
  Markup markup("logo.svg", kBefore, kAfter);
  EXPECT_EQ(markup.label(), "logo.svg");
  ASSERT_TRUE(markup.texts());
  EXPECT_EQ(markup.texts()->first, kBefore);
  // label() and texts() must not have built anything, so this stands before the first view() call.
  EXPECT_FALSE(markup.built_view());
  text_pair_view::TextPairView& view = markup.view();
  EXPECT_FALSE(markup.texts());
  EXPECT_EQ(markup.built_view(), &view);
  EXPECT_EQ(view.before_text(), kBefore);
  EXPECT_EQ(view.after_text(), kAfter);
  // The same address shows that a second ask returns the view already built.
  EXPECT_EQ(&markup.view(), &view);
}

PictureViewer svg_viewer() {
  return PictureViewer::from_decoded("a.svg", "b.svg", still(solid(2, 2, {0, 0, 0, 255}), "SVG"),
                                     still(solid(2, 2, {9, 0, 0, 255}), "SVG"), {},
                                     Markup("a.svg", kBefore, kAfter));
}

TEST_F(MarkupView, TFromSwipeOpensTheTextViewWhichTakesOnlyItsKeys) {
  PictureViewer v = svg_viewer();
  // Swipe is the last picture view; with markup present, t goes on from it to the text view
  // instead of wrapping to side by side.
  v.mode = View::Swipe;
  EXPECT_TRUE(v.handle_key(KeyEvent::chr('t')));
  EXPECT_EQ(v.mode, View::Text);
  ASSERT_TRUE(v.markup->built_view());
  // Before its first drawing the view takes no key and its status is the label.
  EXPECT_FALSE(v.handle_key(KeyEvent::chr('J')));
  EXPECT_EQ(v.status(), v.markup->built_view()->label());

  // This drawing has to precede the key checks below: 'J' was refused above and is taken
  // afterwards.
  term::Buffer buffer({0, 0, 60, 12});
  v.draw(buffer, buffer.area(), {1, 2, 3});
  EXPECT_TRUE(buffer.rows()[0].starts_with("┌a.svg -> b.svg─")) << buffer.rows()[0];
  EXPECT_FALSE(v.built);  // no panes were made
  EXPECT_TRUE(v.status().find(" · row 1/") != std::string::npos) << v.status();

  for (const KeyEvent& key : {KeyEvent::chr('J'), KeyEvent::chr('K'), KeyEvent::key(KeyCode::PageDown),
                              KeyEvent::key(KeyCode::PageUp)}) {
    EXPECT_TRUE(v.handle_key(key));
  }
  // '+' would zoom in a picture view, so the untouched zoom checked below shows that refused keys
  // do not fall through to the picture keys.
  for (const KeyEvent& key : {KeyEvent::chr('+'), KeyEvent::chr('H'), KeyEvent::chr('j'), KeyEvent::chr(' '),
                              KeyEvent::key(KeyCode::Left)}) {
    EXPECT_FALSE(v.handle_key(key));
  }
  EXPECT_EQ(v.zoom, Zoom{});
  EXPECT_TRUE(v.handle_key(KeyEvent::chr('t')));
  EXPECT_EQ(v.mode, View::SideBySide);
  EXPECT_TRUE(v.status().find(" · view: side by side (t)") != std::string::npos) << v.status();
}

}  // namespace
}  // namespace tui::components::picture_viewer
