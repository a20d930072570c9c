/*
 * Checks which control characters count as shown spaces, then that a change between two of them
 * survives the render options when the original texts are supplied.
 */
#include "tui/headless/painted_ranges.h"

#include <gtest/gtest.h>

namespace tui::headless {
namespace {

using diff::text::render_options::RangeMatch;
using diff::text::render_options::RenderOptions;
using diff::text::render_options::TextOperation;

TEST(PaintedRanges, ControlsShownAsSpacesAreNoWhiteSpace) {
  struct Case {
    std::string text;
    // The literal is split after \x01 because the hex escape would otherwise take the b as a
    // further digit. The last case ends in U+0085, a control outside ASCII, which does not count.
    bool shows;
  } cases[] = {{"a\tb\r\nc\n", false}, {"a\x01" "b", true}, {"a\rb", true}, {"a\r", true},
               {"\x7f", true},          {"caf\xC3\xA9\xC2\x85", false}};
  for (const auto& c : cases) EXPECT_EQ(shows_controls_as_spaces(c.text), c.shows) << c.text;

  // "a\x01b" against "a\x02b": both show as "a b", yet the update stays.
  Pair pair{TextContents{"a\x01" "b\n", "a\x02" "b\n"}, "x", "y", true};
  actions::DiffSessionData data;
  data.before_contents = "a b\n";
  data.after_contents = "a b\n";
  const RangeMatch update{{0, 1, 0, 2}, {0, 1, 0, 2}, TextOperation::Update};
  data.before_ranges = {update};
  data.after_ranges = {update};
  apply_render_options(data, OriginalTexts::of(pair), RenderOptions{});
  EXPECT_EQ(data.before_ranges.size(), 1u);
  EXPECT_EQ(data.after_ranges.size(), 1u);
  // Judged without the originals, both sides read "a b" and the update is dropped.
  actions::DiffSessionData shown = data;
  apply_render_options(shown, OriginalTexts{}, RenderOptions{});
  EXPECT_TRUE(shown.before_ranges.empty());
}

}  // namespace
}  // namespace tui::headless
