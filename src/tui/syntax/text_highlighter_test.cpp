// A text coloured in parts is coloured as it is line after line.
#include "tui/syntax/text_highlighter.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tui/syntax/syntax_set.h"
#include "tui/widgets/code_viewer/highlight.h"

namespace tui::syntax {
namespace {

namespace fs = std::filesystem;

using Coloured = std::vector<std::vector<std::pair<Foreground, std::size_t>>>;

Coloured flat(const std::vector<std::vector<Piece>>& lines) {
  Coloured out;
  for (const auto& line : lines) {
    auto& row = out.emplace_back();
    for (const Piece& p : line) row.emplace_back(p.foreground, p.length);
  }
  return out;
}

// Line after line, as the viewer coloured before parts; nullopt on a failure.
std::optional<Coloured> one_by_one(const Grammar& grammar, const std::shared_ptr<const Theme>& theme,
                                   const std::vector<std::string_view>& lines) {
  LineHighlighter h(grammar, theme);
  std::vector<std::vector<Piece>> out(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (!h.highlight(lines[i], out[i])) return std::nullopt;
  return flat(out);
}

std::optional<Coloured> in_parts(const Grammar& grammar, const std::shared_ptr<const Theme>& theme,
                                 const std::vector<std::string_view>& lines, Split split) {
  std::vector<std::vector<Piece>> out;
  if (!highlight_text(grammar, theme, lines, out, split)) return std::nullopt;
  return flat(out);
}

std::shared_ptr<const Theme> small_theme() {
  return Theme::parse(
      R"({"colors":{"editor.foreground":"#111111"},"tokenColors":[
          {"scope":"keyword","settings":{"foreground":"#aa0000"}},
          {"scope":"string","settings":{"foreground":"#00aa00"}},
          {"scope":"comment","settings":{"foreground":"#0000aa"}}]})");
}

// A set of the grammars given, each its own syntax named by its scope.
std::unique_ptr<SyntaxSet> set_of(std::vector<RawGrammar> grammars) {
  std::vector<std::string> scopes;
  for (const RawGrammar& g : grammars) scopes.push_back(g.scope_name);
  auto set = std::make_unique<SyntaxSet>(std::move(grammars));
  for (const std::string& s : scopes) set->add(s, s);
  return set;
}

const Grammar& grammar_of(const SyntaxSet& set, std::string_view scope) { return *set.grammar(*set.find(scope)); }

// Parts after the first start from the root state, which is wrong inside a
// block, inside a here-document ended by the word it began with, and on
// the text's first line, where \A matches.
TEST(HighlightText, PartsGuessingWrongAreColouredAgainFromTheTrueState) {
  const auto set = set_of({
      {"source.block",
       R"({"scopeName":"source.block","patterns":[
           {"begin":"\\{","end":"\\}","name":"comment","patterns":[{"match":"x","name":"keyword"}]},
           {"match":"x","name":"string"}]})",
       {}},
      {"source.here",
       R"g({"scopeName":"source.here","patterns":[
           {"begin":"<<(\\w+)","end":"^\\1$","name":"comment"},
           {"match":"x","name":"keyword"}]})g",
       {}},
      {"source.start", R"({"scopeName":"source.start","patterns":[{"match":"\\Ax","name":"keyword"}]})", {}},
  });
  struct Case {
    const char* name;
    const char* scope;
    std::vector<std::string_view> lines;
  };
  const Case cases[] = {
      {"a block over several parts", "source.block", {"x", "{", "x", "x", "x", "}", "x", "{ x", "x } x", "x"}},
      {"blocks nested deeper than a part", "source.block", {"{", "{", "{", "x", "x", "}", "x", "}", "}", "x"}},
      // The part starting at "<<B" agrees on every state but the word that
      // ends the document.
      {"here-documents with other ends", "source.here", {"<<A", "<<B", "x", "A", "x", "B", "x"}},
      {"\\A on the first line only", "source.start", {"x", "x", "x", "x"}},
  };
  const auto theme = small_theme();
  for (const Case& c : cases) {
    const Grammar& grammar = grammar_of(*set, c.scope);
    const auto expected = one_by_one(grammar, theme, c.lines);
    ASSERT_TRUE(expected) << c.name;
    for (std::size_t parts : {2u, 3u, 5u, 8u})
      EXPECT_EQ(in_parts(grammar, theme, c.lines, {1, parts}), expected) << c.name << ", " << parts << " parts";
  }
}

// Long enough that the later parts are guessed again from where the first
// part rests (inside the block), at lines that start with a word met only
// there; where that guess is wrong too, the true state still decides.
TEST(HighlightText, PartsInsideOneLongBlockAreGuessedAgainFromWhereTheFirstRests) {
  const auto set = set_of({{"source.block",
                            R"({"scopeName":"source.block","patterns":[
                                {"begin":"\\{","end":"\\}","name":"comment","patterns":[{"match":"x","name":"keyword"}]},
                                {"match":"x","name":"string"}]})",
                            {}}});
  const Grammar& grammar = grammar_of(*set, "source.block");
  const auto theme = small_theme();
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  };
  std::vector<std::string> one_block = {"{"}, reopened = {"{"};
  for (int i = 0; i < 3000; ++i) {
    one_block.push_back(i % 3 ? "  x y" : "x y");
    // Closed and opened again now and then: a guess inside the block is
    // wrong where a part starts between two.
    reopened.push_back(i % 700 == 699 ? "} x" : i % 700 == 0 && i ? "{ x" : i % 3 ? "  x" : "x");
  }
  one_block.push_back("}");
  const Case cases[] = {{"one block", one_block}, {"blocks closed and opened", reopened}};
  for (const Case& c : cases) {
    const std::vector<std::string_view> lines(c.lines.begin(), c.lines.end());
    const auto expected = one_by_one(grammar, theme, lines);
    ASSERT_TRUE(expected) << c.name;
    for (std::size_t parts : {2u, 4u, 8u})
      EXPECT_EQ(in_parts(grammar, theme, lines, {300, parts}), expected) << c.name << ", " << parts << " parts";
  }
}

TEST(HighlightText, AFailureCountsOnlyOnALineReachedFromTheTrueState) {
  // "a…a" backtracks past the limit at the root, never inside a block.
  const auto set = set_of({{"source.slow",
                        R"g({"scopeName":"source.slow","patterns":[
                            {"begin":"\\{","end":"\\}","name":"comment"},
                            {"match":"^(a|aa)+b","name":"keyword"}]})g",
                        {}}});
  const Grammar& grammar = grammar_of(*set, "source.slow");
  const std::string slow(60, 'a');
  const auto theme = small_theme();
  // Guessed at the root, the part from line 2 fails; the true state there
  // is inside the block, where the line colours.
  const std::vector<std::string_view> inside = {"aab", "{", slow, slow, "}", "aab"};
  const auto expected = one_by_one(grammar, theme, inside);
  ASSERT_TRUE(expected);
  for (std::size_t parts : {2u, 3u, 6u}) EXPECT_EQ(in_parts(grammar, theme, inside, {1, parts}), expected) << parts;
  // At the root the same line fails the whole text, in whichever part.
  const std::vector<std::string_view> outside = {"aab", "{", "}", "aab", slow, "aab"};
  ASSERT_FALSE(one_by_one(grammar, theme, outside));
  for (std::size_t parts : {1u, 2u, 3u, 6u}) EXPECT_FALSE(in_parts(grammar, theme, outside, {1, parts})) << parts;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(HighlightText, EveryLanguageInPartsAsInOneRun) {
  const char* source = std::getenv("VELTRANE_SOURCE");
  ASSERT_NE(source, nullptr);
  const auto syntaxes = SyntaxSet::built_in();
  const auto themes = ThemeSet::built_in();
  const auto theme = themes->find("base16-ocean.dark");
  ASSERT_TRUE(theme);
  const std::pair<const char*, const char*> fixtures[] = {
      {"C", "sample.c"},          {"C++", "sample.cpp"},       {"CSS", "sample.css"},
      {"C#", "sample.cs"},        {"Dart", "sample.dart"},     {"Go", "sample.go"},
      {"HTML", "sample.html"},    {"JSON", "sample.json"},     {"Java", "Sample.java"},
      {"JavaScript", "sample.js"}, {"Kotlin", "sample.kt"},    {"Lua", "sample.lua"},
      {"Lisp", "sample.lisp"},    {"Markdown", "sample.md"},   {"PHP", "sample.php"},
      {"Perl", "sample.pl"},      {"Protocol Buffer", "sample.proto"},
      {"Python", "sample.py"},    {"R", "sample.r"},           {"Ruby", "sample.rb"},
      {"Rust", "sample.rs"},      {"SQL", "sample.sql"},       {"Scala", "sample.scala"},
      {"Bourne Again Shell (bash)", "sample.sh"},              {"Swift", "sample.swift"},
      {"TypeScriptReact", "sample.tsx"},                       {"TypeScript", "sample.ts"},
      {"VimL", "sample.vim"},     {"Vue Component", "sample.vue"},
      {"XML", "sample.xml"},      {"YAML", "sample.yaml"},
  };
  for (const auto& [syntax, file] : fixtures) {
    const std::string text = slurp(fs::path(source) / "src/tui/syntax/testdata/fixtures" / file);
    const std::vector<std::string_view> lines = widgets::code_viewer::split_lines(text);
    const Grammar* grammar = syntaxes->grammar(*syntaxes->find(syntax));
    ASSERT_NE(grammar, nullptr) << syntax;
    const auto expected = one_by_one(*grammar, theme, lines);
    ASSERT_TRUE(expected) << syntax;
    for (const Split split : {Split{1, 8}, Split{3, 8}, Split{7, 3}})
      EXPECT_EQ(in_parts(*grammar, theme, lines, split), expected)
          << syntax << ", parts of " << split.lines_per_part << " lines at least";
  }
}

}  // namespace
}  // namespace tui::syntax
