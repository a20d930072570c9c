/*
 * Checks line splitting, colouring and the reuse test, first with the built-in grammars and themes
 * and then with small ones written here. The small set holds grammars that are broken, endless or
 * slow, to show that each ends in plain or partly coloured lines rather than an error. The last
 * tests run the colouring on several threads and compare the result with one computed beforehand
 * on a single thread.
 */
#include "tui/widgets/code_viewer/highlight.h"

#include <gtest/gtest.h>

#include "common/thread.h"

namespace tui::widgets::code_viewer {
namespace {

using code::Language;

// Joins the spans of each line again, so a comparison sees the text and not where it was cut.
std::vector<std::string> texts(const std::vector<term::Line>& lines) {
  std::vector<std::string> out;
  for (const term::Line& l : lines) {
    std::string s;
    for (const term::Span& span : l.spans) s += span.content;
    out.push_back(std::move(s));
  }
  return out;
}

TEST(SplitLines, LineFeedsAndCarriageReturns) {
  struct Case {
    std::string_view text;
    std::vector<std::string_view> lines;
  };
  // Empty text has no lines, while a lone line feed makes one empty line. A carriage return goes
  // only when a line feed follows directly, so it stays in "a\r" and in the middle of "a\rb".
  const Case cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\r", {"a\r"}},
      {"a\rb\n\n", {"a\rb", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_lines(c.text), c.lines) << c.text;
}

// Five lines that mix a CRLF ending, an empty line, a two-byte character and a last line without a
// line feed.
const char kCpp[] = "int main() {\r\n  return 0; // done\n}\n\n#define X \"\xc3\xa9\"";

// Four ways to get no colour: switched off, two languages without a syntax name, and no language
// at all. Each line is then one span in the default style, the empty line included.
TEST(HighlightedLines, PlainWhenOffOrWithoutASyntax) {
  const HighlightSettings off{std::nullopt, false};
  for (const auto& [language, settings] : std::vector<std::pair<std::optional<Language>, HighlightSettings>>{
           {Language::CPP, off}, {Language::Unknown, {}}, {Language::Bazel, {}}, {std::nullopt, {}}}) {
    const auto lines = highlighted_lines(kCpp, language, settings);
    ASSERT_EQ(lines.size(), 5u);
    for (const term::Line& l : lines) {
      ASSERT_EQ(l.spans.size(), 1u);
      EXPECT_EQ(l.spans[0].style, term::Style{});
    }
    EXPECT_EQ(texts(lines), (std::vector<std::string>{"int main() {", "  return 0; // done", "}", "", "#define X \"\xc3\xa9\""}));
  }
}

TEST(HighlightedLines, PiecesCoverEachLineWithAForegroundOnly) {
  const auto lines = highlighted_lines(kCpp, Language::CPP, {});
  // Joined again, the pieces must give back every byte of the line.
  EXPECT_EQ(texts(lines), (std::vector<std::string>{"int main() {", "  return 0; // done", "}", "", "#define X \"\xc3\xa9\""}));
  std::size_t colours = 0;
  for (const term::Line& l : lines) {
    for (const term::Span& s : l.spans) {
      // Foreground is the one attribute set; background, underline and modifiers stay untouched.
      ASSERT_TRUE(s.style.fg);
      EXPECT_EQ(s.style.fg->kind, term::ColorKind::Rgb);
      EXPECT_FALSE(s.style.bg);
      EXPECT_FALSE(s.style.underline);
      EXPECT_EQ(s.style.add, term::Modifiers{});
      // Pieces are never empty, so the blank line has no spans here, unlike in the plain case.
      EXPECT_FALSE(s.content.empty());
    }
    colours += l.spans.size();
  }
  // Four lines have text, so one piece per line would give four; more than five needs cuts within
  // lines.
  EXPECT_GT(colours, 5u);  // keywords, numbers and comments stand apart
}

TEST(HighlightedLines, UnknownThemeIsTheDefaultTheme) {
  const auto by_default = highlighted_lines(kCpp, Language::CPP, {});
  const auto named = highlighted_lines(kCpp, Language::CPP, {std::string(kDefaultTheme), true});
  const auto unknown = highlighted_lines(kCpp, Language::CPP, {"no such theme", true});
  const auto other = highlighted_lines(kCpp, Language::CPP, {"monokai", true});
  EXPECT_EQ(texts(unknown), texts(by_default));
  for (std::size_t i = 0; i < by_default.size(); ++i) {
    // The counts are asserted first, since the loop below indexes all three results alike.
    ASSERT_EQ(unknown[i].spans.size(), by_default[i].spans.size());
    ASSERT_EQ(named[i].spans.size(), by_default[i].spans.size());
    for (std::size_t j = 0; j < by_default[i].spans.size(); ++j) {
      EXPECT_EQ(unknown[i].spans[j].style, by_default[i].spans[j].style);
      EXPECT_EQ(named[i].spans[j].style, by_default[i].spans[j].style);
    }
  }
  // A theme that does exist changes the colour. Without this check, the equalities above would
  // also hold if the name were ignored.
  EXPECT_NE(other[0].spans[0].style, by_default[0].spans[0].style);
}

TEST(SyntaxAndThemeSets, NamesResolve) {
  // Walks the whole language list, so a mapped name that the built-in set cannot find or load
  // fails here.
  for (Language l : code::language::all()) {
    const auto name = syntax_name(l);
    if (!name) continue;
    const auto* d = SYNTAX_SET->find(*name);
    ASSERT_NE(d, nullptr) << *name;
    EXPECT_NE(SYNTAX_SET->grammar(*d), nullptr) << *name;
  }
  const std::vector<std::string> names = THEME_SET->names();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_NE(std::find(names.begin(), names.end(), kDefaultTheme), names.end());
  EXPECT_GT(names.size(), 20u);
}

// A syntax set of small grammars written here.
std::unique_ptr<syntax::SyntaxSet> small_set() {
  std::vector<syntax::RawGrammar> raw = {
      {"source.first", R"({"scopeName":"source.first","patterns":[{"match":"x","name":"keyword"}]})", {}},
      {"source.second", R"({"scopeName":"source.second","patterns":[{"match":"x","name":"string"}]})", {}},
      // Backtracks exponentially on a long run of "a" with no "b".
      {"source.slow", R"({"scopeName":"source.slow","patterns":[{"match":"^(a|aa)+b","name":"keyword"}]})", {}},
      {"source.broken", R"({"scopeName": "source.broken", "patterns": [)", {}},
      // A capture whose patterns capture the same text again, for ever.
      {"source.loop",
       R"g({"scopeName":"source.loop","patterns":[{"include":"#again"}],"repository":{"again":
          {"match":"(x+)","captures":{"1":{"patterns":[{"include":"#again"}]}}}}})g",
       {}},
      {"source.missing",
       R"({"scopeName":"source.missing","patterns":[{"include":"source.nowhere"},{"include":"#gone"},
          {"match":"x","name":"keyword"},{"match":"(","name":"string"}]})",
       {}},
  };
  // Takes in the malformed JSON too without failing; its effect shows only when the text is
  // coloured.
  auto set = std::make_unique<syntax::SyntaxSet>(std::move(raw));
  // Registered twice with grammars that name "x" differently, so the colour tells which definition
  // was used.
  set->add("Same", "source.first");
  set->add("Same", "source.second");
  set->add("Slow", "source.slow");
  set->add("Broken", "source.broken");
  set->add("Missing", "source.missing");
  set->add("Loop", "source.loop");
  return set;
}

syntax::ThemeSet small_themes() {
  syntax::ThemeSet::Themes t;
  // Stored under the default name, so empty settings pick it. Keywords are red, strings green, and
  // text without a rule takes the editor foreground.
  t[std::string(kDefaultTheme)] = syntax::Theme::parse(
      R"({"colors":{"editor.foreground":"#111111"},"tokenColors":[
          {"scope":"keyword","settings":{"foreground":"#aa0000"}},
          {"scope":"string","settings":{"foreground":"#00AA00"}}]})");
  return syntax::ThemeSet(std::move(t));
}

term::Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return term::Color::rgb(r, g, b); }

TEST(HighlightedLines, TheLaterDefinitionOfANameWins) {
  const auto set_owner = small_set();
  const syntax::SyntaxSet& set = *set_owner;
  const auto themes = small_themes();
  ASSERT_EQ(set.find("Same")->scope_name, "source.second");
  // Cut into "a", "x", "a". The middle piece is green, the string colour of the second grammar,
  // not the red of the first.
  const auto lines = highlighted_lines("axa", "Same", {}, set, themes);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].spans.size(), 3u);
  EXPECT_EQ(lines[0].spans[1].style.fg, rgb(0, 0xaa, 0));
  EXPECT_EQ(lines[0].spans[0].style.fg, rgb(0x11, 0x11, 0x11));
}

TEST(HighlightedLines, APatternPastItsBacktrackingLimitGivesPlainLines) {
  const auto set_owner = small_set();
  const syntax::SyntaxSet& set = *set_owner;
  const auto themes = small_themes();
  // The long middle line has no "b", so the pattern tries the many ways of splitting sixty letters
  // into ones and twos before it could give up.
  const std::string text = "aab\n" + std::string(60, 'a') + "\naab\n";
  const auto lines = highlighted_lines(text, "Slow", {}, set, themes);
  ASSERT_EQ(lines.size(), 3u);
  // The short lines around it lose their colour as well, because a failure on one line makes the
  // whole text plain.
  for (const term::Line& l : lines) {
    ASSERT_EQ(l.spans.size(), 1u);
    EXPECT_EQ(l.spans[0].style, term::Style{});
  }
  // The first line alone colours.
  EXPECT_EQ(highlighted_lines("aab", "Slow", {}, set, themes)[0].spans[0].style.fg, rgb(0xaa, 0, 0));
}

TEST(HighlightedLines, BrokenGrammarsAndMissingIncludesNeverStopColouring) {
  const auto set_owner = small_set();
  const syntax::SyntaxSet& set = *set_owner;
  const auto themes = small_themes();
  const auto broken = highlighted_lines("x(", "Broken", {}, set, themes);
  ASSERT_EQ(broken[0].spans.size(), 1u);
  EXPECT_EQ(broken[0].spans[0].style, term::Style{});
  // The unresolved includes and the pattern that does not compile match
  // nothing; the rest still colours.
  const auto missing = highlighted_lines("x(", "Missing", {}, set, themes);
  // The "x" is red by the keyword rule; the bracket stays in the editor foreground.
  ASSERT_EQ(missing[0].spans.size(), 2u);
  EXPECT_EQ(missing[0].spans[0].style.fg, rgb(0xaa, 0, 0));
  EXPECT_EQ(missing[0].spans[1].style.fg, rgb(0x11, 0x11, 0x11));
  // A name that was never registered gives plain lines, not a failure.
  EXPECT_EQ(highlighted_lines("x", "Nothing", {}, set, themes)[0].spans[0].style, term::Style{});
  // Each capture starts the same rule on the same text. The call must return all the same, with
  // the line plain.
  const auto loop = highlighted_lines("xx", "Loop", {}, set, themes);
  ASSERT_EQ(loop[0].spans.size(), 1u);
  EXPECT_EQ(loop[0].spans[0].style, term::Style{});
}

TEST(Highlighted, ComputeRecordsWhatItColouredFor) {
  const HighlightSettings settings{"monokai", true};
  const Highlighted h = Highlighted::compute("dir/a.rs", "fn main() {}\n", settings);
  // The recorded text keeps its final line feed, although that adds no line. Reuse compares this
  // copy byte for byte.
  EXPECT_EQ(h.contents, "fn main() {}\n");
  EXPECT_EQ(h.language, Language::Rust);
  EXPECT_EQ(h.settings, settings);
  ASSERT_EQ(h.lines.size(), 1u);
  EXPECT_GT(h.lines[0].spans.size(), 1u);
  EXPECT_EQ(describe(settings), "HighlightSettings { theme_name: Some(\"monokai\"), enabled: true }");
  // Compares only the part up to the settings, whose own form is checked just above.
  EXPECT_TRUE(describe(h).starts_with("Highlighted { contents: \"fn main() {}\\n\", language: Some(Rust), settings: "));
}

TEST(Highlighted, ReusedOnlyForTheSameTextLanguageAndSettings) {
  const HighlightSettings settings{"monokai", true};
  const Highlighted h = Highlighted::compute("a.rs", "fn main() {}\n", settings);
  EXPECT_TRUE(h.reusable_for("fn main() {}\n", Language::Rust, settings));
  // The same length with only the last byte changed, so comparing sizes would not be enough. The
  // cases below also change one thing each.
  EXPECT_FALSE(h.reusable_for("fn main() {}\r", Language::Rust, settings));
  EXPECT_FALSE(h.reusable_for("fn main() {}\n", Language::Go, settings));
  EXPECT_FALSE(h.reusable_for("fn main() {}\n", std::nullopt, settings));
  EXPECT_FALSE(h.reusable_for("fn main() {}\n", Language::Rust, {"monokai", false}));
  EXPECT_FALSE(h.reusable_for("fn main() {}\n", Language::Rust, {std::nullopt, true}));
}

// Deep nesting from the text must not deepen the stack of the thread.
TEST(HighlightSides, DeeplyNestedTextOnAWorkerThread) {
  // All brackets open on the first line and close on the second, so the nesting of 50,000 has to
  // be carried over a line end.
  const std::string text = std::string(50000, '[') + "\n" + std::string(50000, ']') + "\n";
  // The deep text is the before side, as that is the one coloured on the worker.
  const HighlightPair pair = highlight_sides({"a.json", text, {}}, {"b.json", "[]", {}});
  ASSERT_TRUE(pair);
  ASSERT_EQ((*pair)[0].lines.size(), 2u);
  EXPECT_EQ(texts((*pair)[0].lines)[0].size(), 50000u);
}

// The same text coloured by many threads at once comes out as it does on
// one.
TEST(HighlightSides, BothSidesAtOnceMatchOneAtATime) {
  std::string before, after;
  // The two sides use different grammars, with a template string, a regular expression and
  // comments among the constructs.
  for (int i = 0; i < 200; ++i) {
    before += "const x" + std::to_string(i) + " = `a ${b}` + /re/g; // c\n";
    after += "def f" + std::to_string(i) + "(x): return x ** 2  # c\n";
  }
  const HighlightSettings settings{};
  // Computed before any thread is started, so these serve as the reference.
  const Highlighted want_before = Highlighted::compute("a.js", before, settings);
  const Highlighted want_after = Highlighted::compute("b.py", after, settings);
  const auto same = [](const Highlighted& a, const Highlighted& b) {
    // Sizes are compared before elements, which keeps the indexing below within both vectors.
    if (a.lines.size() != b.lines.size()) return false;
    for (std::size_t i = 0; i < a.lines.size(); ++i) {
      if (a.lines[i].spans.size() != b.lines[i].spans.size()) return false;
      for (std::size_t j = 0; j < a.lines[i].spans.size(); ++j)
        if (a.lines[i].spans[j].content != b.lines[i].spans[j].content ||
            a.lines[i].spans[j].style != b.lines[i].spans[j].style)
          return false;
    }
    return true;
  };
  const HighlightPair pair = highlight_sides({"a.js", before, settings}, {"b.py", after, settings});
  ASSERT_TRUE(pair);
  EXPECT_TRUE(same((*pair)[0], want_before));
  EXPECT_TRUE(same((*pair)[1], want_after));

  std::vector<common::JoinHandle<bool>> threads;
  for (int t = 0; t < 6; ++t) {
    // Six threads work on one text and so share one grammar. They capture locals by reference and
    // are all joined before those go out of scope.
    auto h = common::spawn({}, [&] { return same(Highlighted::compute("a.js", before, settings), want_before); });
    ASSERT_TRUE(h);
    threads.push_back(std::move(*h));
  }
  for (auto& t : threads) EXPECT_TRUE(t.join());
}

}  // namespace
}  // namespace tui::widgets::code_viewer
