// Every byte of a small file per language gets the foreground the
// reference interpreter gives it, under three themes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/process.h"
#include "tui/syntax/syntax_set.h"
#include "tui/syntax/tokenizer.h"
#include "tui/widgets/code_viewer/highlight.h"

namespace tui::syntax {
namespace {

namespace fs = std::filesystem;

// The syntax is the name looked up in the syntax set and also sent to the reference script; the
// file lies under testdata/fixtures.
struct Fixture {
  const char* syntax;
  const char* file;
};

const Fixture kFixtures[] = {
    {"C", "sample.c"},          {"C++", "sample.cpp"},
    {"CSS", "sample.css"},      {"C#", "sample.cs"},
    {"Dart", "sample.dart"},    {"Go", "sample.go"},
    {"HTML", "sample.html"},    {"JSON", "sample.json"},
    {"Java", "Sample.java"},    {"JavaScript", "sample.js"},
    {"Kotlin", "sample.kt"},    {"Lua", "sample.lua"},
    {"Lisp", "sample.lisp"},    {"Markdown", "sample.md"},
    {"PHP", "sample.php"},      {"Perl", "sample.pl"},
    {"Protocol Buffer", "sample.proto"},
    {"Python", "sample.py"},    {"R", "sample.r"},
    {"Ruby", "sample.rb"},      {"Rust", "sample.rs"},
    {"SQL", "sample.sql"},      {"Scala", "sample.scala"},
    {"Bourne Again Shell (bash)", "sample.sh"},
    {"Swift", "sample.swift"},  {"TypeScriptReact", "sample.tsx"},
    {"TypeScript", "sample.ts"}, {"VimL", "sample.vim"},
    {"Vue Component", "sample.vue"},
    {"XML", "sample.xml"},      {"YAML", "sample.yaml"},
};

// Each name must be known both to the theme set and to the reference script.
const char* const kThemes[] = {"base16-ocean.dark", "dark-plus", "monokai"};

// The mask drops the top byte, so 0xFF112233 gives "#112233".
std::string hex(Foreground fg) { return fmt::format("#{:06x}", fg & 0xFFFFFF); }

using Runs = std::vector<std::pair<std::size_t, std::string>>;

std::vector<Runs> ours(const SyntaxSet& syntaxes, const ThemeSet& themes, const char* syntax, const std::string& text,
                       const char* theme) {
  const Grammar* grammar = syntaxes.grammar(*syntaxes.find(syntax));
  // One highlighter serves the whole text, since its state carries over from line to line; the
  // lines must be fed in order.
  LineHighlighter h(*grammar, themes.find(theme));
  std::vector<Runs> out;
  std::vector<Piece> pieces;
  for (std::string_view line : widgets::code_viewer::split_lines(text)) {
    EXPECT_TRUE(h.highlight(line, pieces));
    Runs runs;
    for (const Piece& p : pieces) {
      const std::string c = hex(p.foreground);
      // Neighbouring pieces of one colour are merged, as only colours are compared and not token
      // borders: pieces of 3 and 2 bytes become a run of 5.
      if (!runs.empty() && runs.back().second == c) runs.back().first += p.length;
      else runs.emplace_back(p.length, c);
    }
    out.push_back(std::move(runs));
  }
  return out;
}

std::string slurp(const fs::path& p) {
  // Binary mode keeps line endings as they are on disk, so byte counts are not shifted.
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Where each run of one line differs, as "byte N: ours #x, reference #y".
std::string first_difference(const Runs& a, const Runs& b) {
  std::vector<std::string> ca, cb;
  // Runs are spread out to one colour per byte, so that differently split runs can be compared by
  // position. Lengths of 2 and 3 in the same colour differ at byte 2, where ours is "none".
  for (const auto& [n, c] : a) ca.insert(ca.end(), n, c);
  for (const auto& [n, c] : b) cb.insert(cb.end(), n, c);
  for (std::size_t i = 0; i < std::max(ca.size(), cb.size()); ++i) {
    const std::string x = i < ca.size() ? ca[i] : "none", y = i < cb.size() ? cb[i] : "none";
    if (x != y) return fmt::format("byte {}: ours {}, reference {}", i, x, y);
  }
  return {};
}

TEST(AgainstReference, EveryByteHasTheReferenceForeground) {
  const char* source = std::getenv("VELTRANE_SOURCE");
  // The variable must name the source root; without it the test fails and is not skipped.
  ASSERT_NE(source, nullptr);
  const fs::path root = source;
  const fs::path data = root / "src/tui/syntax/testdata";
  common::Command node;
  // The empty last argument is index 3, which the next loop fills with the theme names joined by
  // commas.
  node.argv = {"node", (data / "reference.mjs").string(), (root / "node_modules").string(), ""};
  for (const char* t : kThemes) node.argv[3] += std::string(node.argv[3].empty() ? "" : ",") + t;
  // One process handles all fixtures, each passed as "syntax=path"; the same path string is the
  // key into its output below.
  for (const Fixture& f : kFixtures) node.argv.push_back(std::string(f.syntax) + "=" + (data / "fixtures" / f.file).string());
  auto run = common::run_process(node);
  ASSERT_TRUE(run) << run.error().message();
  ASSERT_TRUE(run->status.success()) << run->err;
  const nlohmann::json reference = nlohmann::json::parse(run->out);

  const auto& syntaxes = *widgets::code_viewer::SYNTAX_SET;
  const auto& themes = *widgets::code_viewer::THEME_SET;
  for (const Fixture& f : kFixtures) {
    const fs::path file = data / "fixtures" / f.file;
    const std::string text = slurp(file);
    for (const char* theme : kThemes) {
      const std::vector<Runs> mine = ours(syntaxes, themes, f.syntax, text, theme);
      const nlohmann::json& want = reference.at(file.string()).at(theme);
      // Checked first, as the loop below indexes the reference by our line numbers.
      ASSERT_EQ(mine.size(), want.size()) << f.file;
      int shown = 0;
      for (std::size_t line = 0; line < mine.size(); ++line) {
        Runs expected;
        // A reference run is a pair of length and colour.
        for (const auto& run : want[line]) expected.emplace_back(run[0].get<std::size_t>(), run[1].get<std::string>());
        if (mine[line] == expected) continue;
        ADD_FAILURE() << f.file << " under " << theme << ", line " << line + 1 << ": "
                      << first_difference(mine[line], expected);
        // Stops after three lines per file and theme, since one wrong state can spoil every line
        // after it.
        if (++shown == 3) break;
      }
    }
  }
}

}  // namespace
}  // namespace tui::syntax
