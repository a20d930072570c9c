/*
 * Feeds scripted input to the dialogue functions and compares their results, errors and written
 * text. Successive reads on one ScriptedTerminal take successive lines, so a single script can
 * answer several questions. Quoting and path lookup need no terminal and are called directly.
 */
#include "main/configure_prompt.h"

#include <cerrno>

#include <gtest/gtest.h>

#include "main/scripted_terminal.h"

namespace veltrane::configure_prompt {
namespace {

using veltrane::testing::ScriptedTerminal;

TEST(ReadLine, PrintsThePromptAndTrimsTheAnswer) {
  // The carriage return of a CR LF line ending is trimmed along with the blanks, while blanks
  // inside the answer stay.
  ScriptedTerminal t(" \t answer with blanks \r\nsecond");
  auto first = read_line(t.io, "Q1? ");
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, "answer with blanks");
  auto second = read_line(t.io, "Q2? ");  // the last line needs no line feed
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, "second");
  EXPECT_EQ(t.out(), "Q1? Q2? ");
}

TEST(ReadLine, EndOfInputStartsAFreshLineAndFails) {
  ScriptedTerminal t("");
  auto r = read_line(t.io, "Q? ");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "input ended before the last question - nothing was changed");
  EXPECT_EQ(t.out(), "Q? \n");
}

TEST(ReadLine, InputThatIsNotUtf8) {
  // The byte 0xff never occurs in UTF-8, so the line is refused instead of being taken as "y".
  ScriptedTerminal t("y\xff\n");
  auto r = read_line(t.io, "Q? ");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().outermost(), "failed to read from stdin");
}

TEST(ReadLine, PromptThatCannotBeWritten) {
  // On Linux, /dev/full opens normally but fails writes with ENOSPC. The prompt is buffered first,
  // so the failure shows up at the flush in read_line.
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  ScriptedTerminal t("y\n");
  t.io.out = full;
  auto r = read_line(t.io, "Q? ");
  std::fclose(full);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().outermost(), "failed to write prompt");
  EXPECT_EQ(r.error().os_errno(), ENOSPC);
}

TEST(AskYesNo, AnswersAndDefault) {
  // The first three fallbacks are true, yet "No" gives false, so a typed answer beats the default.
  // The two blank lines then return their fallbacks, true and false.
  ScriptedTerminal t("YES\n  y  \nNo\n\n\n");
  std::vector<bool> got;
  for (bool fallback : {true, true, true, true, false}) {
    auto r = ask_yes_no(t.io, "? ", fallback);
    ASSERT_TRUE(r);
    got.push_back(*r);
  }
  EXPECT_EQ(got, (std::vector<bool>{true, true, false, true, false}));
}

TEST(AskYesNo, OtherAnswersAskAgainEchoedAsTyped) {
  // The echo is trimmed but keeps its capitals, because lowercasing is applied only to the copy
  // used for comparing. The final "n" must win over the default of true.
  ScriptedTerminal t("maybe\n Maybe \nn\n");
  auto r = ask_yes_no(t.io, "Go? ", true);
  ASSERT_TRUE(r);
  EXPECT_FALSE(*r);
  EXPECT_EQ(t.out(), "Go? 'maybe' - please answer 'y' or 'n'.\nGo? 'Maybe' - please answer 'y' or 'n'.\nGo? ");
}

TEST(AskYesNo, EchoedAnswerCannotDriveTheTerminal) {
  // The first answer is an escape sequence that clears the screen. It is rejected and echoed, and
  // "yes" then ends the loop.
  ScriptedTerminal t("\x1b[2J\nyes\n");
  ASSERT_TRUE(ask_yes_no(t.io, "? ", true));
  EXPECT_EQ(t.out().find('\x1b'), std::string::npos) << t.out();
}

TEST(AskYesNo, EndOfInputIsAnError) {
  // "what" is rejected, so the second prompt meets the end of input, which must not count as
  // choosing the default.
  ScriptedTerminal t("what\n");
  auto r = ask_yes_no(t.io, "? ", true);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "input ended before the last question - nothing was changed");
}

TEST(ShellQuote, BareOrSingleQuoted) {
  struct Case { std::string_view text, quoted; };
  // Bytes outside ASCII and line feeds are not in the bare set, so they force quotes but pass
  // through unchanged.
  for (Case c : {Case{"/usr/bin/veltrane", "/usr/bin/veltrane"}, Case{"/opt/bin/veltrane-1.2", "/opt/bin/veltrane-1.2"},
                 Case{"a_b.c/d+e:f@g%h=i-j", "a_b.c/d+e:f@g%h=i-j"},
                 Case{"/opt/my tools/veltrane", "'/opt/my tools/veltrane'"},
                 Case{"/opt/it's/veltrane", "'/opt/it'\\''s/veltrane'"}, Case{"/opt/v\xc3\xa9ltrane", "'/opt/v\xc3\xa9ltrane'"},
                 Case{"", "''"}, Case{"$HOME", "'$HOME'"}, Case{"a\nb", "'a\nb'"}}) {
    EXPECT_EQ(shell_quote(c.text), c.quoted) << c.text;
  }
}

TEST(ResolveVeltranePath, IsTheRunningExecutable) {
  std::string path = resolve_veltrane_path();
  // The expected name is that of the test executable itself, so renaming that target means
  // changing this line.
  EXPECT_TRUE(path.ends_with("/main_tests")) << path;
}

}  // namespace
}  // namespace veltrane::configure_prompt
