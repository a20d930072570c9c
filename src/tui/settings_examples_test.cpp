#include "tui/settings_examples.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "code/language.h"

namespace tui::settings_examples {
namespace {

constexpr std::uint8_t U = UNPAINTED;

std::vector<std::uint8_t> paint(std::string_view text, std::vector<LabelRange> ranges) {
  return labels(text, std::span<const LabelRange>(ranges));
}

TEST(Labels, EmptyTextAndUncolouredOperations) {
  EXPECT_TRUE(paint("", {{0, 0, 0, 0, 4}}).empty());
  // NotYetSet and Identical are never painted.
  EXPECT_EQ(paint("ab", {{0, 0, 0, 2, 0}, {0, 0, 0, 2, 1}}), (std::vector<std::uint8_t>{U, U}));
}

TEST(Labels, Positions) {
  // Line starts 0, 3, 6: row 2 is the empty last row, row 3 its end.
  const std::string_view text = "ab\ncd\n";
  struct Case {
    LabelRange range;
    std::vector<std::uint8_t> expected;
  };
  const Case cases[] = {
      {{0, 1, 1, 1, 3}, {U, 3, 3, 3, U, U}},
      {{0, 2, 0, 3, 4}, {U, U, U, U, U, U}},  // column past the line feed
      {{0, 0, 1, 2, 5}, {5, 5, 5, 5, 5, U}},  // up to the second line feed
      {{1, 0, 3, 0, 2}, {U, U, U, 2, 2, 2}},  // end of text as (L, 0)
      {{1, 0, 2, 0, 2}, {U, U, U, 2, 2, 2}},
      {{3, 0, 3, 0, 4}, {U, U, U, U, U, U}},  // one past the last line
      {{1, 0, 3, 1, 4}, {U, U, U, U, U, U}},  // (L, 1) does not convert
      {{1, 0, 4, 0, 4}, {U, U, U, U, U, U}},  // beyond L
      {{1, 2, 0, 1, 4}, {U, U, U, U, U, U}},  // end before start
      {{0, 0, 0, ~std::size_t{0}, 4}, {U, U, U, U, U, U}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(paint(text, {c.range}), c.expected)
        << c.range.start_row << "," << c.range.start_column << " " << c.range.end_row << ","
        << c.range.end_column;
  }
}

TEST(Labels, NoTrailingLineFeed) {
  // Line starts 0, 2; the last row ends at the text's end.
  EXPECT_EQ(paint("a\nbc", {{1, 0, 1, 2, 3}}), (std::vector<std::uint8_t>{U, U, 3, 3}));
  EXPECT_EQ(paint("a\nbc", {{1, 0, 1, 3, 3}}), (std::vector<std::uint8_t>{U, U, U, U}));
  EXPECT_EQ(paint("a\nbc", {{0, 0, 2, 0, 3}}), (std::vector<std::uint8_t>{3, 3, 3, 3}));
}

TEST(Labels, CharacterBoundaries) {
  const std::string_view text = "x\xc3\xa9y";  // x, e-acute (two bytes), y
  EXPECT_EQ(paint(text, {{0, 1, 0, 3, 4}}), (std::vector<std::uint8_t>{U, 4, 4, U}));
  EXPECT_EQ(paint(text, {{0, 2, 0, 3, 4}}), (std::vector<std::uint8_t>{U, U, U, U}));
  EXPECT_EQ(paint(text, {{0, 0, 0, 2, 4}}), (std::vector<std::uint8_t>{U, U, U, U}));
}

TEST(Labels, LaterRangesOverwrite) {
  EXPECT_EQ(paint("abcd", {{0, 0, 0, 4, 2}, {0, 1, 0, 3, 5}, {0, 2, 0, 4, 1}}),
            (std::vector<std::uint8_t>{2, 5, 5, 2}));
}

TEST(Labels, TakesADiffsRangeMatches) {
  using diff::text::render_options::RangeMatch;
  using diff::text::render_options::TextOperation;
  // Painted by source range; the destination plays no part.
  const std::vector<RangeMatch> ranges = {{{0, 0, 0, 1}, {0, 2, 0, 3}, TextOperation::Delete},
                                          {{0, 2, 0, 3}, {0, 0, 0, 0}, TextOperation::Move},
                                          {{1, 0, 1, 2}, {0, 0, 0, 0}, TextOperation::Identical}};
  EXPECT_EQ(labels("abc\nde", ranges), (std::vector<std::uint8_t>{5, U, 2, U, U, U}));
}

TEST(Examples, OneExamplePerLanguageThatHasOneAndThePlainTextOneLast) {
  const std::vector<std::string> names = {
      "example.rs",   "example.lua",  "example.r",    "example.js",   "example.ts",    "example.tsx",  "example.sh",
      "example.vim",  "example.css",  "example.html", "example.xml",  "example.vue",   "example.json", "example.yaml",
      "example.c",    "example.cpp",  "example.cs",   "example.java", "example.kt",    "example.scala", "example.go",
      "example.swift", "example.py",  "example.rb",   "example.php",  "example.pl",    "example.sql",  "example.txt"};
  std::vector<std::string> got;
  for (const SettingsExample& e : examples()) {
    got.emplace_back(e.file_name);
    // The file name is what the diff picks the language by.
    EXPECT_EQ(e.language, code::language::language_for_path(e.file_name)) << e.file_name;
    EXPECT_TRUE(e.before.ends_with('\n') && e.after.ends_with('\n')) << e.file_name;
  }
  EXPECT_EQ(got, names);
  EXPECT_FALSE(examples().back().language);
  const std::string_view bread = examples().back().before;
  EXPECT_NE(bread.find("    - bread  \n"), std::string_view::npos);
}

TEST(Examples, TheActivePanelChoosesTheExample) {
  using code::Language;
  struct Case {
    bool file_open;
    std::optional<Language> language;
    std::string_view expected;
  };
  const Case cases[] = {
      {false, std::nullopt, "example.rs"},  {false, Language::Python, "example.rs"},
      {true, Language::Python, "example.py"}, {true, Language::CPP, "example.cpp"},
      {true, Language::Rust, "example.rs"},  {true, Language::Dart, "example.txt"},  // no example of its own
      {true, Language::Unknown, "example.txt"}, {true, std::nullopt, "example.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(example_for(c.file_open, c.language).file_name, c.expected)
        << c.file_open << " " << (c.language ? code::to_string(*c.language) : "none");
  }
}

TEST(Painted, LabelsBothSidesAsTheViewerPaintsThem) {
  using diff::text::render_options::RenderOptions;
  const SettingsExample& shopping = examples().back();
  const auto extended = painted(shopping, RenderOptions::extended());
  ASSERT_TRUE(extended);
  EXPECT_EQ(extended->before_text, shopping.before);
  EXPECT_EQ(extended->after_text, shopping.after);
  ASSERT_EQ(extended->before_labels.size(), shopping.before.size());
  ASSERT_EQ(extended->after_labels.size(), shopping.after.size());
  const std::size_t spaces = shopping.before.find("bread  ") + 5;
  const std::size_t eggs = shopping.after.find("eggs");
  EXPECT_EQ(extended->before_labels[spaces], 5);
  EXPECT_EQ(extended->before_labels[spaces + 1], 5);
  EXPECT_EQ(extended->after_labels[eggs], 4);
  EXPECT_EQ(extended->before_labels[0], UNPAINTED);

  // Trailing spaces are a setting of their own.
  RenderOptions no_trailing = RenderOptions::extended();
  no_trailing.changed_trailing_whitespace = false;
  const auto without = painted(shopping, no_trailing);
  ASSERT_TRUE(without);
  EXPECT_EQ(without->before_labels[spaces], UNPAINTED);
  EXPECT_EQ(without->after_labels[eggs], 4);
}

// The example texts are written so that, in a language with a grammar, most
// settings repaint something: a setting listed here shows nothing from the
// Extended preset in that example, even with one other setting flipped.
TEST(Painted, EachCodeExampleShowsWhatItsSettingsChange) {
  using diff::text::render_options::RenderOptions;
  for (const SettingsExample& e : examples()) {
    if (!e.language || !code::language::grammar(*e.language)) continue;
    const auto base = painted(e, RenderOptions::extended());
    ASSERT_TRUE(base) << e.file_name;
    std::set<std::size_t> shown;
    for (std::size_t i = 0; i < RenderOptions::COUNT; ++i) {
      RenderOptions flipped = RenderOptions::extended();
      flipped.toggle(i);
      const auto other = painted(e, flipped);
      ASSERT_TRUE(other) << e.file_name;
      if (other->before_labels != base->before_labels || other->after_labels != base->after_labels) shown.insert(i);
    }
    // Every example shows a changed word, a changed string and trailing spaces.
    for (std::size_t always : {2u, 8u, 9u}) EXPECT_TRUE(shown.contains(always)) << e.file_name << " " << always;
    EXPECT_GE(shown.size(), 5u) << e.file_name;
  }
}

// A note says that its setting shows nothing in its example: true from the
// presets and each of them with one other setting flipped.
TEST(Painted, ANoteThatASettingShowsNothingIsTrue) {
  using diff::text::render_options::RenderOptions;
  std::vector<RenderOptions> bases;
  for (const RenderOptions& preset : {RenderOptions::minimal(), RenderOptions::extended()}) {
    bases.push_back(preset);
    for (std::size_t i = 0; i < RenderOptions::COUNT; ++i) {
      bases.push_back(preset);
      bases.back().toggle(i);
    }
  }
  for (const SettingsExample& e : examples()) {
    for (const ExampleNote& note : e.notes) {
      for (const RenderOptions& base : bases) {
        RenderOptions flipped = base;
        flipped.toggle(note.option);
        const auto a = painted(e, base), b = painted(e, flipped);
        ASSERT_TRUE(a && b) << e.file_name;
        EXPECT_TRUE(a->before_labels == b->before_labels && a->after_labels == b->after_labels)
            << e.file_name << " option " << note.option;
        if (a->before_labels != b->before_labels || a->after_labels != b->after_labels) break;
      }
    }
  }
}

// Under either preset every setting of every example repaints something, or
// would with one other setting flipped, or the example says why it cannot.
// The examples still missing a setting are listed; each listed one really
// shows nothing, so that one made to show leaves the list.
TEST(Painted, EverySettingShowsWhatItDoesOrItsExampleSaysWhyNot) {
  using diff::text::render_options::RenderOptions;
  const std::map<std::string_view, std::set<std::size_t>> missing = {
      {"example.c", {5}},          {"example.cpp", {5}},        {"example.cs", {5}},
      {"example.css", {1, 5, 6, 7}}, {"example.go", {5}},       {"example.html", {3, 6}},
      {"example.java", {5}},       {"example.js", {5}},         {"example.json", {1, 5}},
      {"example.kt", {5}},         {"example.php", {5}},        {"example.pl", {3, 5, 6, 7}},
      {"example.py", {5}},         {"example.r", {5}},          {"example.rb", {5}},
      {"example.scala", {5}},      {"example.sh", {1, 5}},      {"example.sql", {1, 3, 4}},
      {"example.swift", {5}},      {"example.ts", {5}},         {"example.tsx", {5, 7}},
      {"example.vim", {1, 2, 3, 4, 5, 6, 7, 9}},                {"example.vue", {4, 6, 7}},
      {"example.xml", {4, 6, 7}},  {"example.yaml", {5, 6, 7}},
  };
  const auto differ = [](const std::optional<PaintedExample>& a, const std::optional<PaintedExample>& b) {
    return a && b && (a->before_labels != b->before_labels || a->after_labels != b->after_labels);
  };
  for (const SettingsExample& e : examples()) {
    const auto listed = missing.find(e.file_name);
    for (std::size_t option = 0; option < RenderOptions::COUNT; ++option) {
      if (e.note_for(option)) continue;
      const bool is_listed = listed != missing.end() && listed->second.contains(option);
      bool everywhere = true;
      for (const RenderOptions& preset : {RenderOptions::minimal(), RenderOptions::extended()}) {
        bool shows = false;
        // First as the preset is, then with each other setting flipped.
        for (std::size_t other = option; other < RenderOptions::COUNT + option && !shows; ++other) {
          RenderOptions base = preset;
          if (other != option) base.toggle(other % RenderOptions::COUNT);
          RenderOptions flipped = base;
          flipped.toggle(option);
          shows = differ(painted(e, base), painted(e, flipped));
        }
        everywhere = everywhere && shows;
        if (!is_listed) {
          EXPECT_TRUE(shows) << e.file_name << " option " << option
                             << (preset == RenderOptions::minimal() ? " (minimal)" : " (extended)");
        }
      }
      if (is_listed) {
        EXPECT_FALSE(everywhere) << e.file_name << " option " << option << " shows now";
      }
    }
  }
}

}  // namespace
}  // namespace tui::settings_examples
