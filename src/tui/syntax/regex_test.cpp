#include "tui/syntax/regex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tui::syntax {
namespace {

TEST(Opening, LooksThenBlanksThenOneCharacter) {
  struct Case {
    const char* pattern;
    const char* characters;  // "" for none
  };
  const Case cases[] = {
      {"(?<!\\+\\+|--)(?<=[!(+,:=>?\\[]|^await|[^$._[:alnum:]]in)\\s*(\\{)", "{"},
      {"(?<![:=]|^of)\\s*(?=\\{)", "{"},
      {"\\b\\s*+/(?![*/])", "/"},
      {"^\\s+<", "<"},
      // Without blanks the library skips to the character itself.
      {"(?<=x)\\{", ""},
      {"\\s*\\{|x", ""},
      {"\\s*\\{?", ""},
      {"\\s*(?:\\{)", ""},
      {"\\s*\\w", ""},
      // A look that loops could hit the limit where no character follows.
      {"(?<=a+)\\s*\\{", ""},
      {"(?=(a|aa)*b)\\s*x", ""},
      {"(?i)\\s*x", ""},
  };
  for (const Case& c : cases) {
    const Opening o = opening(c.pattern);
    EXPECT_EQ(o.characters, c.characters) << c.pattern;
    if (!o.characters.empty()) {
      EXPECT_TRUE(o.blanks) << c.pattern;
    }
  }
}

// Trying only the places before the character finds what the library's
// own search finds; "(?:)" in front keeps the pattern to that search.
TEST(Opening, SearchesFindWhatTheLibrarysSearchFinds) {
  struct Case {
    const char* pattern;
    std::string text;
    std::size_t start;
  };
  const Case cases[] = {
      {"(?<=[=(])\\s*(\\{)", "a = {b} = { c\n", 0},
      {"(?<=[=(])\\s*(\\{)", "a = {b} = { c\n", 5},
      {"(?<=[=(])\\s*(\\{)", "x={", 2},  // the look reads before the start
      {"(?<=[=(])\\s*(\\{)", "(\t \t{", 0},
      {"(?<=[=(])\\s*(\\{)", "a { = b", 0},  // none
      {"(?<=[=(])\\s*(\\{)", "\xC3\xA9 = {", 0},
      {"(?<!x)\\s*(?=\\{)", "x {", 0},
      {"(?<!x)\\s*(?=\\{)", "x{ {", 0},
      {"\\b\\s*+/", "a  /", 0},
  };
  std::vector<Capture> got, want;
  for (const Case& c : cases) {
    const auto fast = Regex::compile(c.pattern);
    const auto whole = Regex::compile(std::string("(?:)") + c.pattern);
    ASSERT_NE(fast, nullptr) << c.pattern;
    ASSERT_NE(whole, nullptr) << c.pattern;
    ASSERT_FALSE(opening(c.pattern).characters.empty()) << c.pattern;
    const SearchResult w = whole->search(c.text, c.start, want);
    const TextIndex index(c.text);
    for (const TextIndex* i : {static_cast<const TextIndex*>(nullptr), &index}) {
      got.clear();
      EXPECT_EQ(fast->search(c.text, c.start, got, i), w) << c.pattern << " on " << c.text;
      if (w == SearchResult::Match) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
          EXPECT_EQ(got[k].start, want[k].start) << c.pattern << " on " << c.text << " group " << k;
          EXPECT_EQ(got[k].end, want[k].end) << c.pattern << " on " << c.text << " group " << k;
        }
      }
    }
  }
  // A place that hits the backtracking limit still fails the search.
  const auto limited = Regex::compile("(?<=a)\\s*x(a|aa)+b");
  ASSERT_NE(limited, nullptr);
  EXPECT_EQ(limited->search("ax" + std::string(60, 'a'), 0, got), SearchResult::Error);
}

}  // namespace
}  // namespace tui::syntax
