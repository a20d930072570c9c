/*
 * Pins the exact bytes that encode_diff and Terminal produce. Plain diffs go through the diff()
 * helper on two hand-made buffers, while the Terminal tests capture output in a StringWriter. Its
 * take() empties the capture, so each expectation covers only what was sent since the last take.
 * Expected cursor positions are one-based with the row first, whereas buffer coordinates are
 * zero-based with x first. FailingWriter drives the paths where a write cannot succeed, including
 * the destructor's.
 */
#include "common/term/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

namespace term {
namespace {

class StringWriter final : public Writer {
 public:
  common::Result<void> write(std::string_view bytes) override {
    out.append(bytes);
    return {};
  }
  std::string take() { return std::exchange(out, {}); }
  std::string out;
};

std::string diff(const Buffer& before, const Buffer& after) {
  std::string out;
  encode_diff(before, after, out);
  return out;
}

// Each case is compared with a blank buffer, so the wanted string is the whole output. It ends in
// a reset only if the last cell written had a look of its own.
TEST(Flush, GoldenBytes) {
  const Rect area{0, 0, 10, 3};
  const Buffer blank(area);
  struct Case {
    const char* name;
    void (*draw)(Buffer&);
    std::string want;
  };
  const Case cases[] = {
      {"one plain cell", [](Buffer& b) { b.set_string(4, 1, "x", {}); }, "\x1b[2;5Hx"},
      {"one coloured cell", [](Buffer& b) { b.set_string(4, 1, "x", fg(Color::named(Named::Red))); },
       "\x1b[2;5H\x1b[31mx\x1b[m"},
      {"neighbours share one move", [](Buffer& b) { b.set_string(0, 0, "ab", {}); }, "\x1b[1;1Hab"},
      {"wide character", [](Buffer& b) { b.set_string(0, 2, "世x", {}); }, "\x1b[3;1H世x"},
      {"skip cell", [](Buffer& b) {
         b.set_string(0, 0, "abc", {});
         // After a the cursor stands at x 1, but c is at x 2, so a second move is expected instead
         // of one run.
         b.at(1, 0).skip = true;
       }, "\x1b[1;1Ha\x1b[1;3Hc"},
      {"modifiers switched off", [](Buffer& b) {
         b.set_string(0, 0, "a", Style{}.with(Modifiers::kBold).with(Modifiers::kDim));
         // Only bold goes away, but 22 clears dim as well, so dim is set again before reversed:
         // 22;2;7.
         b.set_string(1, 0, "b", Style{}.with(Modifiers::kDim).with(Modifiers::kReversed));
         // Dropping dim and reversed gives 22;27 and a plain pen, so no closing reset follows.
         b.set_string(2, 0, "c", {});
       }, "\x1b[1;1H\x1b[1;2ma\x1b[22;2;7mb\x1b[22;27mc"},
      {"italic on and off", [](Buffer& b) {
         b.set_string(0, 0, "a", Style{}.with(Modifiers::kItalic));
         b.set_string(1, 0, "b", {});
       }, "\x1b[1;1H\x1b[3ma\x1b[23mb"},
      {"colour forms", [](Buffer& b) {
         b.set_string(0, 0, "a", Style{}.with_fg(Color::indexed(200)).with_bg(Color::named(Named::LightBlue)));
         // The background falls back to its default, 49, between the new foreground and the
         // underline colour: the order is always foreground, background, underline.
         b.set_string(1, 0, "b", Style{}.with_fg(Color::rgb(1, 2, 3)).with_underline(Color::indexed(9)));
       }, "\x1b[1;1H\x1b[38;5;200;104ma\x1b[38;2;1;2;3;49;58;5;9mb\x1b[m"},
  };
  for (const Case& c : cases) {
    Buffer next(area);
    c.draw(next);
    EXPECT_EQ(diff(blank, next), c.want) << c.name;
  }
}

TEST(Flush, UnchangedCellsWriteNothing) {
  Buffer a(Rect{0, 0, 5, 2});
  a.set_string(0, 0, "hello", fg(Color::indexed(1)));
  // The cells are coloured, yet no reset appears, since the pen changes only when a cell is
  // written.
  EXPECT_EQ(diff(a, a), "");
}

TEST(Flush, CellsUncoveredByAWideCharacterAreRewritten) {
  Buffer before(Rect{0, 0, 4, 1});
  before.set_string(0, 0, "世b", {});
  Buffer after = before;
  after.set_string(0, 0, "a", {});  // the wide character's right half becomes a blank
  // The wide character held columns 0 and 1, so a and the blank beside it share one move; b at
  // column 2 stays as it is.
  EXPECT_EQ(diff(before, after), "\x1b[1;1Ha ");
  // A new wide character over an old one's left half: the old one's right
  // half is rewritten even though that cell is the same in both buffers.
  Buffer old(Rect{0, 0, 4, 1});
  old.set_string(1, 0, "界", {});
  Buffer now = old;
  now.set_string(0, 0, "世", {});
  EXPECT_EQ(now.rows(), std::vector<std::string>{"世  "});
  // The new character fills columns 0 and 1, and the blank at column 2 overwrites what was left of
  // the old one.
  EXPECT_EQ(diff(old, now), "\x1b[1;1H世 ");
}

TEST(Terminal, DrawFlushesOnlyTheChangeAndPlacesTheCursor) {
  StringWriter out;
  Terminal t(out, Size{20, 5});
  auto frame = [](const char* text, bool cursor) {
    return [=](Frame& f) {
      f.buffer().set_string(0, 0, "status", {});
      f.buffer().set_string(3, 2, text, {});
      if (cursor) f.set_cursor(Position{7, 4});
    };
  };
  ASSERT_TRUE(t.draw(Size{20, 5}, frame("abc", false)));
  EXPECT_EQ(out.take(), "\x1b[1;1Hstatus\x1b[3;4Habc\x1b[?25l");
  ASSERT_TRUE(t.draw(Size{20, 5}, frame("abd", true)));
  // Only the third letter differs, at x 5 and y 2, hence 3;6. The cursor at x 7 and y 4 becomes
  // 5;8 and is placed after the text.
  EXPECT_EQ(out.take(), "\x1b[3;6Hd\x1b[?25h\x1b[5;8H");
  // The first flush is two moves of 6 bytes, status and abc: 6 + 6 + 6 + 3 = 21. The second is one
  // move and one letter, 7. Cursor bytes are not counted, as they do not pass through flush.
  EXPECT_EQ(t.take_flushed_bytes(), 21u + 7u);
}

TEST(Terminal, ResizeAndClearRedrawEverything) {
  StringWriter out;
  Terminal t(out, Size{4, 1});
  auto draw = [](Frame& f) { f.buffer().set_string(0, 0, "ab", {}); };
  ASSERT_TRUE(t.draw(Size{4, 1}, draw));
  out.take();
  ASSERT_TRUE(t.draw(Size{6, 2}, draw));
  // The text is the same as in the frame before, but the resize cleared the screen, so it is
  // written again.
  EXPECT_EQ(out.take(), "\x1b[0m\x1b[2J\x1b[1;1Hab\x1b[?25l");
  EXPECT_EQ(t.area(), (Rect{0, 0, 6, 2}));
  ASSERT_TRUE(t.clear());
  ASSERT_TRUE(t.draw(Size{6, 2}, draw));
  EXPECT_EQ(out.take(), "\x1b[0m\x1b[2J\x1b[1;1Hab\x1b[?25l");
  // Raw payloads pass through as they are.
  ASSERT_TRUE(t.write_raw("\x1b]52;c;eA==\x07"));
  EXPECT_EQ(out.take(), "\x1b]52;c;eA==\x07");
}

class FailingWriter final : public Writer {
 public:
  common::Result<void> write(std::string_view) override { return common::fail("the terminal is gone"); }
};

TEST(Terminal, ReleasedWithTheCursorHiddenShowsItAgain) {
  StringWriter out;
  {
    Terminal t(out, Size{2, 1});
    // An empty frame flushes nothing, which leaves the hiding of the cursor as the only output.
    ASSERT_TRUE(t.draw(Size{2, 1}, [](Frame&) {}));
    EXPECT_EQ(out.take(), "\x1b[?25l");
  }
  // Written by the destructor at the end of the block above.
  EXPECT_EQ(out.take(), "\x1b[?25h");
  {
    Terminal t(out, Size{2, 1});
    // A frame that places the cursor leaves it shown, so the destructor has nothing to write.
    ASSERT_TRUE(t.draw(Size{2, 1}, [](Frame& f) { f.set_cursor(Position{0, 0}); }));
    out.take();
  }
  EXPECT_EQ(out.take(), "");

  FailingWriter broken;
  ::testing::internal::CaptureStderr();
  {
    Terminal t(broken, Size{2, 1});
    // The hide fails, but the cursor still counts as hidden, so the destructor tries to show it
    // and reports the second failure.
    EXPECT_FALSE(t.hide_cursor());
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Failed to show the cursor: the terminal is gone\n");
}

// When the terminal closes, standard error usually goes with it: releasing
// the terminal must still return rather than end the process.
TEST(TerminalDeathTest, ReleasedWhenStandardErrorIsGoneToo) {
  // The body runs in a child process, so replacing its standard error does not touch the test run.
  // Writes to /dev/full fail for lack of space. Status 3 means the setup failed; status 0 is
  // reached only if the destructor returned.
  EXPECT_EXIT(
      {
        const int full = ::open("/dev/full", O_WRONLY);
        if (full < 0 || ::dup2(full, STDERR_FILENO) < 0) std::_Exit(3);
        {
          FailingWriter broken;
          Terminal t(broken, Size{2, 1});
          (void)t.hide_cursor();
        }
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace term

namespace term {
namespace {

// An empty erase string becomes a null pointer, which the encoder takes as nothing to erase.
Placement placement(Rect area, std::uint64_t id, std::string bytes, std::string erase = {}) {
  return {area, id, std::make_shared<const std::string>(std::move(bytes)),
          erase.empty() ? nullptr : std::make_shared<const std::string>(std::move(erase))};
}

TEST(Terminal, PlacementsAfterTheCellsOnlyWhenNew) {
  StringWriter out;
  Terminal terminal(out, Size{6, 3});
  out.take();
  const auto frame = [&](const std::vector<Placement>& list, const char* text = "") {
    EXPECT_TRUE(terminal.draw(Size{6, 3}, [&](Frame& f) {
      f.buffer().set_string(0, 2, text, {});
      for (const Placement& p : list) {
        // Skip cells keep the cell diff from writing over the picture.
        f.buffer().set_skip(p.area, true);
        f.buffer().place(p);
      }
    }));
    return out.take();
  };
  const Placement a = placement(Rect{1, 0, 3, 2}, 7, "<pic>", "<gone>");
  // Cells first, then the picture's cells blanked and the picture at its corner.
  EXPECT_EQ(frame({a}, "x"), "\x1b[3;1Hx\x1b[1;2H\x1b[3X\x1b[2;2H\x1b[3X\x1b[1;2H<pic>\x1b[?25l");
  // The same picture at the same place is not sent again.
  EXPECT_EQ(frame({a}, "x"), "\x1b[?25l");
  // Moved: the old place is erased before the new one is drawn.
  Placement moved = a;
  moved.area.x = 2;
  // Moving from x 1 to x 2 uncovers column 1 in both rows, so the cell diff writes one blank in
  // each before the erase bytes.
  EXPECT_EQ(frame({moved}, "x"), "\x1b[1;2H \x1b[2;2H <gone>\x1b[1;3H\x1b[3X\x1b[2;3H\x1b[3X\x1b[1;3H<pic>\x1b[?25l");
  // Re-encoded under a new id at the same place: sent again.
  Placement redone = moved;
  redone.id = 8;
  redone.bytes = std::make_shared<const std::string>("<new>");
  // The area has not moved and its cells are still skipped, so only placement bytes go out.
  EXPECT_EQ(frame({redone}, "x"), "<gone>\x1b[1;3H\x1b[3X\x1b[2;3H\x1b[3X\x1b[1;3H<new>\x1b[?25l");
  // Gone: its erase bytes, and its cells written again.
  EXPECT_EQ(frame({}, "x"), "\x1b[1;3H   \x1b[2;3H   <gone>\x1b[?25l");
}

TEST(Terminal, ClearErasesAndResendsPlacements) {
  StringWriter out;
  Terminal terminal(out, Size{4, 2});
  const Placement a = placement(Rect{0, 0, 1, 1}, 1, "<pic>", "<gone>");
  const auto draw = [&](Size size) {
    EXPECT_TRUE(terminal.draw(size, [&](Frame& f) {
      f.buffer().set_skip(a.area, true);
      f.buffer().place(a);
    }));
    return out.take();
  };
  draw(Size{4, 2});
  ASSERT_TRUE(terminal.clear());
  EXPECT_EQ(out.take(), "<gone>\x1b[0m\x1b[2J");
  // The shown buffer was reset by clear(), so the same picture counts as new.
  EXPECT_NE(draw(Size{4, 2}).find("<pic>"), std::string::npos);
  // A resize clears the screen too.
  const std::string resized = draw(Size{5, 2});
  // Position 0 means the erase bytes go out ahead of the screen clear.
  EXPECT_EQ(resized.find("<gone>"), 0u);
  EXPECT_NE(resized.find("<pic>"), std::string::npos);
}

}  // namespace
}  // namespace term
