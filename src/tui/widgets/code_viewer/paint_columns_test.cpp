/*
 * Checks where spans are cut and how the patch style combines with the style already there.
 */
#include "tui/widgets/code_viewer/paint_columns.h"

#include <gtest/gtest.h>

namespace tui::widgets::code_viewer {
namespace {

TEST(PaintColumns, CutsSpansAtCharacterStarts) {
  const term::Style red = term::fg(term::Color::rgb(200, 0, 0));
  const term::Style blue_bg = term::bg(term::Color::rgb(0, 0, 200));
  // Five bytes in all: "a" at 0, the two-byte letter at 1 and 2, then "b" at 3 and "c" at 4.
  const std::vector<term::Span> spans{term::Span("a\u00f1", red), term::Span("bc")};
  struct Case {
    std::size_t start, end;
    std::vector<std::string> pieces;
  };
  // For 2 to 4, the start falls back to 1 and the end cuts after "b". The last case lies wholly
  // past the end, so nothing is cut.
  const Case cases[] = {
      {0, 5, {"a\u00f1", "bc"}},
      {2, 4, {"a", "\u00f1", "b", "c"}},  // start falls inside the two-byte letter
      {1, 1, {"a\u00f1", "bc"}},          // empty range: untouched
      {9, 12, {"a\u00f1", "bc"}},
  };
  for (const Case& c : cases) {
    const term::Line line = paint_columns(spans, c.start, c.end, blue_bg);
    std::vector<std::string> pieces;
    for (const auto& s : line.spans) pieces.push_back(s.content);
    EXPECT_EQ(pieces, c.pieces) << c.start << ".." << c.end;
  }
  const term::Line line = paint_columns(spans, 1, 4, blue_bg);
  ASSERT_EQ(line.spans.size(), 4u);
  EXPECT_EQ(line.spans[1].style.fg, red.fg);  // colour kept where the patch sets none
  EXPECT_EQ(line.spans[1].style.bg, blue_bg.bg);
  // The "c" lies after the range and keeps its default style.
  EXPECT_EQ(line.spans[3].style, term::Style{});
}

TEST(PaintColumns, ModifiersAddAndRemove) {
  term::Style base;
  base.with(term::Modifiers::kBold).without(term::Modifiers::kDim);
  term::Style patch;
  patch.with(term::Modifiers::kDim).without(term::Modifiers::kBold);
  const term::Line line = paint_columns({term::Span("x", base)}, 0, 1, patch);
  // The patch reverses both modifiers: each moves to the opposite set rather than standing in
  // both.
  EXPECT_EQ(line.spans[0].style.add.bits, term::Modifiers::kDim);
  EXPECT_EQ(line.spans[0].style.sub.bits, term::Modifiers::kBold);
}

}  // namespace
}  // namespace tui::widgets::code_viewer
