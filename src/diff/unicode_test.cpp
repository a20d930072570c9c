/*
 * Checks the character classes on single code points from several scripts, and the word splitting
 * on short texts with their expected runs.
 */
#include "diff/unicode.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace diff::unicode {
namespace {

TEST(Unicode, AlphanumericCoversEveryScriptAndKindOfNumber) {
  struct Case {
    char32_t c;
    bool alphabetic, alphanumeric;
  };
  for (Case c : {Case{U'a', true, true}, Case{U'7', false, true}, Case{U'_', false, false},
                 Case{U'é', true, true}, Case{U'Ж', true, true}, Case{U'漢', true, true},
                 Case{U'٣', false, true},  // Arabic-Indic digit
                 Case{U'Ⅻ', true, true},   // letter numeral, Alphabetic too
                 Case{U'½', false, true},  // other number
                 Case{U'·', false, false}, Case{U' ', false, false}, Case{U'€', false, false}}) {
    // The cast prints a failing character as its number, which is readable whatever the terminal's
    // encoding.
    EXPECT_EQ(is_alphabetic(c.c), c.alphabetic) << static_cast<std::uint32_t>(c.c);
    EXPECT_EQ(is_alphanumeric(c.c), c.alphanumeric) << static_cast<std::uint32_t>(c.c);
  }
}

TEST(Unicode, AlphanumericRunsSplitAtEverythingElse) {
  struct Case {
    std::string text;
    std::vector<std::string_view> runs;
  };
  // The literal with the ill-formed byte is written in two pieces because "b" is a hex digit and
  // would otherwise join the escape. The results are views into each case's `text`, compared by
  // content.
  const Case cases[] = {
      {"", {}},
      {"use std::io;", {"use", "std", "io"}},
      {"snake_case2", {"snake", "case2"}},
      {"#include <stdio.h>", {"include", "stdio", "h"}},
      {"größe über", {"größe", "über"}},
      {"a\xFF" "b", {"a", "b"}},  // an ill-formed byte separates
      {"tail", {"tail"}},
  };
  for (const Case& c : cases) EXPECT_EQ(alphanumeric_runs(c.text), c.runs) << c.text;
}

}  // namespace
}  // namespace diff::unicode
