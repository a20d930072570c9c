/*
 * Checks the template rules, the choice of matcher and engine, the recovery of groups for given
 * ranges, and the pattern checks that go with them. Most tests walk a table of cases and print the
 * pattern or template of a failing row. Matchers are built through build_matcher, so the checks
 * cover the settings as well as the engine.
 */
#include "model/replacement/replacement.h"

#include <gtest/gtest.h>

#include "model/replacement/pattern_check.h"

namespace model::replacement {
namespace {

CaptureMatcher compile(std::string_view pattern, cli::MatchingSettings s = {}) {
  auto m = build_matcher(pattern, s);
  if (!m) ADD_FAILURE() << pattern << ": " << m.error().message();
  return std::move(*m);
}

// A failure becomes a string with the prefix "error: ", so a caller can compare success and
// failure in the same way.
std::string expand(const CaptureMatcher* m, std::string_view text, Range r, std::string_view tpl) {
  std::string out;
  auto done = replacement_text(m, text, r.start, r.end, tpl, out);
  if (!done) return "error: " + done.error().message();
  return out;
}

TEST(Interpolate, WithGroups) {
  struct Case {
    std::string pattern, text;
    Range range;
    std::string replacement, expected;
  };
  // Ranges are byte offsets: the two-byte é makes "éa" end at 3. In the "$9" row the first number
  // is past the last group, the second does not fit 32 bits and becomes a name, and no group is
  // called x, so all three are empty. "$wordy" is likewise read as one unknown name, not as $word
  // and a y.
  const Case cases[] = {
      {"(a)(b)", "xab", {1, 3}, "[$2$1]", "[ba]"},
      {"(a)(b)", "ab", {0, 2}, "$2x", ""},
      {"(a)(b)", "ab", {0, 2}, "${2}x", "bx"},
      {"(a)(b)", "ab", {0, 2}, "$$1", "$1"},
      {"(a)(b)", "ab", {0, 2}, "$0-$", "ab-$"},
      {"(a)(b)", "ab", {0, 2}, "${}${a-b}$-", "${}${a-b}$-"},
      {"(a)(b)", "ab", {0, 2}, "$9$99999999999$x", ""},
      {"(?P<word>\\w+)!", "hi!", {0, 3}, "<$word|${word}|$wordy>", "<hi|hi|>"},
      {"(?<w>\\w+)", "hi", {0, 2}, "${w}", "hi"},
      {"(a)?(b)", "b", {0, 1}, "[$1|$2]", "[|b]"},
      {"(é)(\\w)", "éa", {0, 3}, "$2$1", "aé"},
  };
  for (const auto& c : cases) {
    CaptureMatcher m = compile(c.pattern);
    EXPECT_EQ(expand(&m, c.text, c.range, c.replacement), c.expected)
        << c.pattern << " " << c.replacement;
  }
}

TEST(Interpolate, WithoutMatcherOnlyGroupZero) {
  // "$00" parses to the number 0 and so gives the whole match, while "$1" and "$name" have no
  // captures to draw on and vanish.
  const std::pair<std::string, std::string> cases[] = {
      {"$0", "foo"}, {"${0}", "foo"}, {"$00", "foo"}, {"<$1>", "<>"},
      {"$$", "$"},   {"a$", "a$"},    {"$name", ""},  {"x${0}y", "xfooy"},
  };
  for (const auto& [tpl, expected] : cases) {
    EXPECT_EQ(expand(nullptr, "a foo", {2, 5}, tpl), expected) << tpl;
  }
  // A range past the text is never read outside it.
  EXPECT_EQ(expand(nullptr, "ab", {1, 9}, "$0"), "b");
  // The start is cut to 2 and the end raised to meet it, which leaves an empty text.
  EXPECT_EQ(expand(nullptr, "ab", {5, 2}, "$0"), "");
}

TEST(BuildCaptureMatcher, HowManyPatterns) {
  cli::MatchingSettings s;
  // True only when the build succeeds and yields no matcher, so an error cannot pass for none.
  auto none = [&](std::vector<std::string> patterns, bool fixed) {
    auto r = build_capture_matcher(patterns, s, fixed);
    return r && !r->has_value();
  };
  EXPECT_TRUE(none({}, false));
  // The pattern has a group, yet fixed strings win.
  EXPECT_TRUE(none({"(a)"}, true));
  EXPECT_TRUE(none({"a", "b"}, false));
  // One pattern gives a matcher even without groups, unlike the two patterns above.
  auto one = build_capture_matcher({"a"}, s, false);
  ASSERT_TRUE(one && one->has_value());
  EXPECT_EQ((*one)->capture_count(), 0u);

  // One group among several patterns is enough to fail, and the message lists the pattern without
  // a group too.
  auto mixed = build_capture_matcher({"a", "(b)"}, s, false);
  ASSERT_FALSE(mixed);
  EXPECT_EQ(mixed.error().message(),
            "Either pass a single pattern with capturing groups, or many patterns without "
            "capturing groups.\n\nPatterns:\n\n  - a\n  - (b)");
  // The first pattern that does not compile ends the build.
  auto bad = build_capture_matcher({"a", "(", "(?<=x)"}, s, false);
  // The third pattern would be refused as well, for its look-behind; the message about the
  // parenthesis shows that the second was the one reported.
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().message().find("missing closing parenthesis"), std::string::npos)
      << bad.error().message();
}

TEST(BuildMatcher, EngineChoice) {
  cli::MatchingSettings s;
  auto refused = build_matcher("(?<=b)ar", s);
  ASSERT_FALSE(refused);
  EXPECT_EQ(
      refused.error().message(),
      "regex parse error: look-around, including look-ahead and look-behind, is not supported");
  s.engine = cli::RegexEngine::Automatic;
  auto fallback = build_matcher("(?<=b)ar", s);
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->engine(), CaptureMatcher::Engine::Pcre2);
  // Automatic moves to PCRE2 only when the default engine refuses, so a plain pattern stays with
  // the default.
  EXPECT_EQ(build_matcher("bar", s)->engine(), CaptureMatcher::Engine::Default);
  s.engine = cli::RegexEngine::Pcre2;
  // The default engine refuses this escaped line feed without multiline; PCRE2 takes it.
  EXPECT_TRUE(build_matcher("a\\nb", s));
  // PCRE2 proper keeps its own error when both fail.
  s.engine = cli::RegexEngine::Automatic;
  // The default engine's refusal spells the word "look-behind", so finding "lookbehind" proves
  // that the message is PCRE2's.
  auto both = build_matcher("(?<=a+)b", s);
  ASSERT_FALSE(both);
  EXPECT_NE(both.error().message().find("lookbehind"), std::string::npos) << both.error().message();
}

TEST(ExpandCaptures, OneSearchForManyRanges) {
  CaptureMatcher m = compile("(\\w)(\\w*)");
  std::string text = "ab cd ef";
  // The match 3..5 is found on the way but was not asked for, so it does not enter the result.
  auto all = expand_captures(m, text, RangeSet{{0, 2}, {6, 8}}, "$2$1");
  ASSERT_TRUE(all) << all.error().message();
  EXPECT_EQ(all->at(Range{0, 2}), "ba");
  EXPECT_EQ(all->at(Range{6, 8}), "fe");

  // Ranges the matcher does not reproduce are all named.
  auto missing = expand_captures(m, text, RangeSet{{0, 2}, {1, 2}, {3, 4}}, "$1");
  // 1..2 lies inside the match 0..2, and 3..4 is only the beginning of 3..5, so neither equals a
  // match.
  ASSERT_FALSE(missing);
  const std::string& e = missing.error().message();
  EXPECT_TRUE(e.starts_with("failed to resolve capture groups for match ranges: ")) << e;
  // Each range is looked for by itself because an unordered set gives them in no fixed order.
  EXPECT_NE(e.find("1..2"), std::string::npos);
  EXPECT_NE(e.find("3..4"), std::string::npos);
  EXPECT_NE(e.find(", "), std::string::npos);
  EXPECT_EQ(e.find("0..2"), std::string::npos);
  EXPECT_EQ(expand(&m, text, {4, 9}, "$1"),
            "error: failed to resolve capture groups for match ranges: 4..9");
}

// The walk beside the matches gives what the looked-up set gives, and names
// the ranges no match reproduces in order.
TEST(ExpandCaptures, SortedRangesAsTheSetGivesThem) {
  struct Case {
    std::string pattern, text;
    std::vector<Range> ranges;  // sorted
    std::string replacement;
    std::vector<std::string> expected;  // empty: fails with `missing`
    std::string missing;
  };
  cli::MatchingSettings multiline;
  multiline.multiline = true;
  // In the five-line text the lines start at 0, 4, 8, 12 and 16, so 17..18 is the first o of the
  // last foo and 18..19 the second. In the four-line text "gh" is 9..11, and 1..2 is inside the
  // match 0..2. 20..21 lies past the end of its text and is still named as missing.
  const Case cases[] = {
      {"(\\w)(\\w*)", "ab cd ef", {{0, 2}, {6, 8}}, "$2$1", {"ba", "fe"}, ""},
      {"(\\w)(\\w*)", "ab cd ef", {{0, 2}, {3, 5}, {6, 8}}, "<$0>", {"<ab>", "<cd>", "<ef>"}, ""},
      // Empty matches, and an empty range before a longer one at one start.
      {"x*", "axxb", {{0, 0}, {1, 3}, {4, 4}}, "[$0]", {"[]", "[xx]", "[]"}, ""},
      {"(o)", "foo\nfoo\n", {{1, 2}, {6, 7}}, "$1$1", {"oo", "oo"}, ""},
      {"(\\w)(\\w*)", "ab cd ef", {{0, 2}, {1, 2}, {3, 4}, {6, 8}, {20, 21}}, "$1", {},
       "1..2, 3..4, 20..21"},
      {"(\\w)(\\w*)", "ab", {{0, 1}}, "$1", {}, "0..1"},
      // Lines without a range are passed over, a line is left after its
      // last range, and a range no match gives still fails.
      {"(o)", "foo\nbar\nfoo\nbar\nfoo\n", {{17, 18}}, "$1$1", {"oo"}, ""},
      {"(o)", "foo\nbar\nfoo\nbar\nfoo\n", {{2, 3}, {18, 19}}, "<$0>", {"<o>", "<o>"}, ""},
      {"(\\w)(\\w*)", "ab\ncd\nef\ngh", {{1, 2}, {9, 11}}, "$1", {}, "1..2"},
      {"(\\w)(\\w*)", "ab\ncd\nef\ngh", {{9, 11}}, "$2", {"h"}, ""},
  };
  for (const Case& c : cases) {
    CaptureMatcher m = compile(c.pattern);
    // Sized beforehand, since the callback hands out references to existing elements.
    std::vector<std::string> out(c.ranges.size());
    auto done = expand_sorted_captures(m, c.text, c.ranges, c.replacement,
                                       [&](std::size_t i) -> std::string& { return out[i]; });
    if (c.expected.empty()) {
      ASSERT_FALSE(done) << c.pattern;
      EXPECT_EQ(done.error().message(),
                "failed to resolve capture groups for match ranges: " + c.missing);
      continue;
    }
    ASSERT_TRUE(done) << c.pattern << ": " << done.error().message();
    EXPECT_EQ(out, c.expected) << c.pattern;
    // The same ranges through the unordered search must give the same texts.
    auto set = expand_captures(m, c.text, RangeSet(c.ranges.begin(), c.ranges.end()), c.replacement);
    ASSERT_TRUE(set);
    for (std::size_t i = 0; i < c.ranges.size(); ++i) EXPECT_EQ(set->at(c.ranges[i]), out[i]);
  }
  // Look-behind still sees the lines passed over.
  cli::MatchingSettings pcre2;
  pcre2.engine = cli::RegexEngine::Pcre2;
  // The y at 8 matches only because of the x and line feed at 6 and 7, on a line that holds no
  // requested range. Searching the last line as a text of its own would lose them.
  CaptureMatcher behind = compile("(?<=x\\n)y", pcre2);
  std::vector<std::string> after(1);
  ASSERT_TRUE(expand_sorted_captures(behind, "x\ny\nq\nx\ny", std::vector<Range>{{8, 9}}, "[$0]",
                                     [&](std::size_t) -> std::string& { return after[0]; }));
  EXPECT_EQ(after[0], "[y]");
  // Across lines only when matching may span them.
  CaptureMatcher span = compile("o\\no", multiline);
  // The match runs from the o at 1 over the line feed at 2 to the o at 3, hence 1..4.
  std::vector<std::string> out(1);
  ASSERT_TRUE(expand_sorted_captures(span, "fo\no", std::vector<Range>{{1, 4}}, "-",
                                     [&](std::size_t) -> std::string& { return out[0]; }));
  EXPECT_EQ(out[0], "-");
}

TEST(DefaultEngine, RefusesWhatItsSyntaxLacks) {
  // Each reason is matched by a fragment of the message. The line feed is refused in every
  // spelling listed: escaped, literal, as either hex form, and alone in a class.
  const std::pair<const char*, const char*> refused[] = {
      {"a(?=b)", "look-around"},
      {"a(?!b)", "look-around"},
      {"(?<=a)b", "look-around"},
      {"(?<!a)b", "look-around"},
      {"(a)\\1", "backreferences"},
      {"(?P<x>a)(?P=x)", "backreferences"},
      {"(a)\\g1", "backreferences"},
      {"(?<x>a)\\k<x>", "backreferences"},
      {"(?>a)", "atomic"},
      {"a*+", "possessive"},
      {"a{2}+", "possessive"},
      {"a?+", "possessive"},
      {"a\\Kb", "\\K"},
      {"(?R)", "recursion"},
      {"(a)(?1)", "recursion"},
      {"(?&x)", "recursion"},
      {"(?(1)a|b)", "conditionals"},
      {"(*SKIP)a", "verbs"},
      {"a\\nb", "'\"\\n\"'"},
      {"a\nb", "'\"\\n\"'"},
      {"a\\x0Ab", "'\"\\n\"'"},
      {"a\\x{a}b", "'\"\\n\"'"},
      {"[\\n]", "'\"\\n\"'"},
      // rg's class syntax that PCRE2 reads otherwise.
      {"[a-z&&[^aeiou]]", "set operations"},
      {"[a[0-9]]", "nested"},
      {"[a-z&&b]", "set operations"},
      {"[a-z--b]", "set operations"},
      {"[a-z~~b]", "set operations"},
      {"(?x)([a b]+)", "white space inside a character class"},
      {"(?ix)[a\tb]", "white space inside a character class"},
  };
  for (const auto& [pattern, why] : refused) {
    auto r = default_engine_refusal(pattern, false);
    ASSERT_TRUE(r) << pattern;
    EXPECT_NE(r->find(why), std::string::npos) << pattern << ": " << *r;
  }
  // Near misses of the rows above. A group opener inside a class, behind a backslash or between \Q
  // and \E is literal text; [\na] can still match an a, unlike [\n]; and white space matters only
  // inside a class while the x flag is on.
  for (const char* fine : {"a+?", "a*?b", "a{2,3}?", "[(?=]", "\\(?=", "(?i)a", "(?P<n>a)", "(?:a)",
                           "[\\na]", "\\Q(?=\\E", "a{,2}+", "(?-i:a)", "\\x0B", "[[:alpha:]-]",
                           "[a-]", "[ a]", "(?x) [a]", "(?-x:[a b])"}) {
    EXPECT_EQ(default_engine_refusal(fine, false), std::nullopt) << fine;
  }
  // Multiline lifts the refusal of line feeds.
  EXPECT_EQ(default_engine_refusal("a\\nb", true), std::nullopt);
}

TEST(DefaultEngine, PosixClassesAreAscii) {
  // The negation of the surrounding class is kept, while a class negated within its own brackets
  // is left as written.
  EXPECT_EQ(ascii_posix_classes("[[:upper:]x]+[^[:digit:]][[:^alpha:]]"),
            "[A-Zx]+[^0-9][[:^alpha:]]");
  // The escaped bracket opens no class, and in the second part the class ends after "[[]", so
  // nothing is replaced.
  EXPECT_EQ(ascii_posix_classes("\\[[:upper:]] [[]:upper:]]"), "\\[[:upper:]] [[]:upper:]]");
  CaptureMatcher m = compile("[[:upper:]]+");
  std::vector<Range> found;
  ASSERT_TRUE(
      m.for_each_match("\xc3\x89"
                       "COLE",
                       [&](const Captures& c) {
                         found.push_back(*c.groups[0]);
                         return true;
                       }));
  // The accented capital takes bytes 0 and 1 and is not in A-Z, so the match starts at 2.
  EXPECT_EQ(found, (std::vector<Range>{{2, 6}}));
}

TEST(SmartCase, BothEngines) {
  struct Case {
    const char* pattern;
    bool default_insensitive, pcre2_insensitive;
  };
  // The rows where the engines differ show the rules. "\w+" holds no literal, so only PCRE2
  // ignores case; the N of a group name counts for PCRE2 alone. The L in "\p{Lu}" counts there
  // too, since it follows the brace and not the backslash.
  const Case cases[] = {
      {"foo", true, true},       {"Foo", false, false},        {"\\Wfoo", true, true},
      {"\\w+", false, true},     {"école", true, true},        {"École", false, false},
      {"\\p{Lu}", false, false}, {"(?P<Name>x)", true, false}, {"[A-Z]", false, false},
      {"\\.", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(default_smart_case_insensitive(c.pattern), c.default_insensitive) << c.pattern;
    EXPECT_EQ(pcre2_smart_case_insensitive(c.pattern), c.pcre2_insensitive) << c.pattern;
  }
}

}  // namespace
}  // namespace model::replacement

namespace model::replacement {
namespace {

TEST(InterpolateTexts, RgsGroupTextsByNumberAndName) {
  // Texts of groups 0 to 2, then of the name "w".
  const GroupTexts groups{3, {"w"}, {}};
  const std::vector<std::string> texts = {"ab", "a", "", "b"};
  // "$3" is empty although texts[3] is "b", since that entry can be reached only by its name.
  // "$1x" asks for a name that is not listed.
  const std::pair<std::string, std::string> cases[] = {
      {"[$1$2]", "[a]"}, {"${0}x", "abx"}, {"$w|${w}", "b|b"}, {"$3$9$v", ""},
      {"$$1", "$1"},     {"$", "$"},       {"${}", "${}"},     {"$1x", ""},
  };
  for (const auto& [replacement, expected] : cases) {
    std::string out;
    interpolate_texts(replacement, groups, texts, out);
    EXPECT_EQ(out, expected) << replacement;
  }
}

}  // namespace
}  // namespace model::replacement
