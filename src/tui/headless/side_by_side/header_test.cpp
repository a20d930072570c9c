/*
 * Pins the exact text of header cells and gap rows, with widths counted in display columns and not
 * in bytes.
 */
#include "tui/headless/side_by_side/header.h"

#include <gtest/gtest.h>

#include "common/text_width.h"

namespace tui::headless::side_by_side {
namespace {

TEST(SideBySideHeader, CellsFillTheirWidth) {
  EXPECT_EQ(header_row("──", "before", "a.rs", 20), "── before: a.rs ────");
  EXPECT_EQ(header_row("─", "after", "b.rs", 20), "─ after: b.rs ──────");
  EXPECT_EQ(common::text_width(header_row("─", "after", "b.rs", 20)), 20u);
}

TEST(SideBySideHeader, LongPathKeepsItsTail) {
  // Room is 20 - 11 - 2 = 7 columns: "…" and the last 6 characters.
  EXPECT_EQ(header_row("──", "before", "src/deep/file.rs", 20), "── before: …ile.rs ─");
  // Wide characters count as two columns: "…", "/", "字" and ".rs" take 1 + 1 + 2 + 3 = 7, which
  // uses up the room, so "い" no longer fits.
  EXPECT_EQ(header_row("──", "before", "src/深い/字.rs", 20), "── before: …/字.rs ─");
  // Controls in a path are shown escaped.
  EXPECT_EQ(header_row("─", "after", "a\x1b", 20), "─ after: a\\x1b ─────");
}

TEST(SideBySideHeader, GapTexts) {
  EXPECT_EQ(gap_text(1, 1), "      ... 1 unchanged line ...");
  EXPECT_EQ(gap_text(5, 5), "      ... 5 unchanged lines ...");
  EXPECT_EQ(gap_text(3, 1), "      ... 3 unchanged lines before, 1 unchanged line after ...");
}

}  // namespace
}  // namespace tui::headless::side_by_side
