#include "tui/syntax/required_text.h"

#include <gtest/gtest.h>

#include "tui/syntax/regex.h"

namespace tui::syntax {
namespace {

TEST(RequiredText, WhatEveryMatchHolds) {
  struct Case {
    const char* pattern;
    RequiredText want;
  };
  const Case cases[] = {
      {"template", {{"template"}}},
      // A quantifier takes only the character before it.
      {"ab+c", {{"ab"}, {"c"}}},
      {"abc?d", {{"ab"}, {"d"}}},
      {"ab*", {{"a"}}},
      {"a{2}b", {{"a"}, {"b"}}},
      {"a{0,1}b", {{"b"}}},
      {"a{,3}b", {{"b"}}},
      // Braces that are no interval are characters.
      {"x{y}", {{"x{y}"}}},
      // Braces then "?" may make the atom optional.
      {"(?:ab){2}?c", {{"c"}}},
      {"(ab)+c", {{"ab"}, {"c"}}},
      {"(ab)*c", {{"c"}}},
      {"(?:foo|barbaz)\\(", {{"foo", "barbaz"}, {"("}}},
      {"foo|x*", {}},
      // Lookaheads count; lookbehinds and negative looks do not.
      {"(?=\\{)", {{"{"}}},
      {"(?<=class)\\s+", {}},
      {"(?!enum)\\w+", {}},
      {"(?<name>let|var)\\s", {{"let", "var"}}},
      {"\\.\\*\\/", {{".*/"}}},
      {"[;}]", {{";", "}"}}},
      {"[]x]y", {{"y"}, {"]", "x"}}},
      {"[a-z]q", {{"q"}}},
      {"[^;]q", {{"q"}}},
      {"[[:alpha:]_]q", {{"q"}}},
      {"\\bint\\b", {{"int"}}},
      {"\\p{Alpha}+ok", {{"ok"}}},
      {"(a)\\1z", {{"a"}, {"z"}}},
      {"\\x41bc", {{"bc"}}},
      {"é+s", {{"é"}, {"s"}}},
      // A loop that can backtrack without bound may hit the limit, which
      // skipping its search would hide: only what comes before it counts.
      {"^(a|aa)+b", {{"a", "aa"}}},
      {"x(a|aa)+y", {{"x"}, {"a", "aa"}}},
      {"(a*)*b", {}},
      {"(?=(a|aa)*b)c", {}},
      {"(?:x|(?:a|aa)+y)z", {{"x", "a", "aa"}}},
      {"(?:a|aa)++b", {{"b"}, {"a", "aa"}}},
      {"(?>a|aa)+b", {{"b"}, {"a", "aa"}}},
      {"(?:\\s*+x)+y", {{"x"}, {"y"}}},
      // Alternatives that cannot take the same first character, and fixed
      // counts, leave nothing to backtrack into.
      {"(?:[0-9a-z]|\\\\u\\h{4})*;", {{";"}}},
      {"(?:ab|cd)*e", {{"e"}}},
      {"(?:\\w|\\\\)*=", {{"="}}},
      // \\w and \\d share digits; "ab" starts like "a"; the empty
      // alternative takes nothing.
      {"(?:\\w|\\d)*=", {}},
      {"(?:a|ab)*=", {}},
      {"(?:a|)*=", {}},
      {"(?:[^a]|b)*=", {}},
      // Nor does a quantifier whose atom cannot start like the atom after
      // it; one that can, or is followed by something that may take
      // nothing, still may.
      {"(?:a*b)*c", {{"c"}}},
      {"(?:a+?b)*c", {{"c"}}},
      {"(?:\\([^()]*\\))*;", {{";"}}},
      {"(?:a*a)*c", {}},
      {"(?:a*(?=b)b)*c", {}},
      {"(?:a*)*c", {}},
      // Options or unknown syntax leave nothing known.
      {"(?i)select", {}},
      {"(?x) a b ", {}},
      {"(unclosed", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(required_text(c.pattern), c.want) << c.pattern;
}

TEST(RequiredText, ATextLackingTheRequirementCannotMatch) {
  const RequiredText r = {{"class", "struct"}, {"{"}};
  struct Case {
    const char* text;
    std::size_t start;
    bool may;
  };
  const Case cases[] = {
      {"struct A {", 0, true},
      {"struct A", 0, false},
      // Only the part from the start on counts.
      {"class A {", 2, false},
      {"{ class A", 1, false},
      {"class A {", 8, false},
      {"x{ class {", 3, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(may_match(r, c.text, c.start), c.may) << c.text;
    // The index of the text's bytes gives the same answers.
    const TextIndex index(c.text);
    EXPECT_EQ(may_match(r, c.text, c.start, &index), c.may) << c.text;
  }
  EXPECT_TRUE(may_match({}, "", 0));
}

// Past a loop that may backtrack without bound, text counts only where
// the loop cannot run: the text lacks what the way to it, or its body, needs.
TEST(RequiredText, TextPastALoopCountsWhereTheLoopCannotRun) {
  const Requirements r = requirements("(?:x|k(?:a|aa)*)z");
  EXPECT_EQ(r.always, (RequiredText{{"x", "k"}}));
  struct Case {
    const char* text;
    bool may;
  };
  const Case cases[] = {
      {"xaa", false},  // no "k": the loop is never reached
      {"kq", false},   // no "a" or "aa": its body never matches
      {"kaa", true},
      {"kz", true},
      {"xz", true},
      {"q", false},
  };
  for (const Case& c : cases) EXPECT_EQ(may_match(r, c.text, 0), c.may) << c.text;
}

// Nor may it hide a search that hits the backtracking limit.
TEST(RequiredText, SearchesPastTheLimitStillFail) {
  const std::string as(60, 'a');
  struct Case {
    const char* pattern;
    std::string text;
    SearchResult want;
  };
  const Case cases[] = {
      {"^(a|aa)+b", as, SearchResult::Error},
      {"(?:a*a)+b", as, SearchResult::Error},
      {"(?:a*(?=a)a)+b", as, SearchResult::Error},
      {"(?:x|k(?:a|aa)*)z", "k" + as, SearchResult::Error},
      {"(?:x|k(?:a|aa)*)z", "x" + as, SearchResult::NoMatch},
      // A call of a group matches in as many ways as the group.
      {"(a|aa)(?:\\g<1>)+b", as, SearchResult::Error},
      // The call reaches the loop without the "q" before its group.
      {"(?:q((?:b|bb)*)|x\\g<1>)z", "x" + std::string(60, 'b'), SearchResult::Error},
  };
  std::vector<Capture> captures;
  for (const Case& c : cases) {
    const auto re = Regex::compile(c.pattern);
    ASSERT_NE(re, nullptr) << c.pattern;
    EXPECT_EQ(re->search(c.text, 0, captures), c.want) << c.pattern;
  }
}

// The filter must never hide a match the library finds.
TEST(RequiredText, SearchesStillFindWhatTheLibraryMatches) {
  struct Case {
    const char* pattern;
    const char* text;
    int start;
  };
  const Case cases[] = {
      {"\\<x", "a <x", 0},
      {"a{,2}b", "b", 0},
      {"(?:ab){2}?c", "c", 0},
      {"x{y}", "x{y}", 0},
      {"[]x]", "]", 0},
      {"[\\]]z", "]z", 0},
      {"[a\\-z]", "-", 0},
      {"(?<=ab)c", "abc", 2},
      {"(?=\\{)", "a {", 0},
      {"(?<n>q)\\k<n>", "qq", 0},
      {"(a|bc)+\\1", "bcbc", 0},
      {"\\G\\s", " x", 0},
      {"e.*", "be\"ta\" x", 0},
      {"(?:[0-9a-z]|\\\\u\\h{4})*;", "ab\\u00e9;", 0},
      {"(?:\\w|\\\\)*=", "é=", 0},
      {"(?:x|k(?:a|aa)*)z", "kaaz", 0},
      {"(?:a*b)*c", "abaabc", 0},
      {"[!-#]x", "\"x", 0},
      {"(?:[^a-c]|a)*=", "d=", 0},
  };
  std::vector<Capture> captures;
  for (const Case& c : cases) {
    const auto re = Regex::compile(c.pattern);
    ASSERT_NE(re, nullptr) << c.pattern;
    EXPECT_EQ(re->search(c.text, static_cast<std::size_t>(c.start), captures), SearchResult::Match) << c.pattern;
  }
}

}  // namespace
}  // namespace tui::syntax
