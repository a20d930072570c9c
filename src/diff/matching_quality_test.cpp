// What a reviewer sees after the whole pipeline, for small generated pairs
// of one edit kind each: which rows are painted, and how.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "code/code.h"
#include "diff/diff.h"
#include "diff/text/plain_ranges.h"
#include "diff/text/render_options.h"

namespace diff {
namespace {

using code::Language;
using text::render_options::TextOperation;

// An operation gets a key only once a row is added for it, so an empty map means that nothing is
// painted on that side, and a size of one means a single kind of paint.
struct Painted {
  // Rows holding a non-empty range of that operation, per side.
  std::map<TextOperation, std::set<std::size_t>> before, after;
};

void collect(std::map<TextOperation, std::set<std::size_t>>& out,
             const std::vector<text::render_options::RangeMatch>& ranges, std::string_view source,
             const text::render_options::RenderOptions& options) {
  for (const auto& r : text::render_options::ranges_for_options(ranges, source, options)) {
    if (r.operation == TextOperation::Identical || r.operation == TextOperation::NotYetSet) continue;
    // A range that starts and ends at the same spot covers no text and must not mark its row.
    if (r.source.start_line == r.source.end_line && r.source.start_column == r.source.end_column) continue;
    for (std::size_t row = r.source.start_line; row <= r.source.end_line; ++row) {
      // A range ending at column 0 stops before that row's first character. From row 2, column 0
      // to row 5, column 0 it paints rows 2, 3 and 4, but not 5.
      if (row == r.source.end_line && r.source.end_column == 0 && row > r.source.start_line) break;
      out[r.operation].insert(row);
    }
  }
}

// Goes the whole way from two texts to painted rows: parse, both pipeline phases with the checker,
// text ranges, rows. The options are used twice, when the ranges are built and again when they are
// collected, and must be the same both times.
Painted paint(Language language, const std::string& before_text, const std::string& after_text,
              const text::render_options::RenderOptions& options = {}) {
  const code::Code before = code::Code::from_string(before_text, language);
  const code::Code after = code::Code::from_string(after_text, language);
  const Diff d = on_pipeline_stack(
      [&] { return run_finish_phase(run_pending_phase(before, after, {}, check_step), check_step); });
  const NodeCache cache = NodeCache::build(before, after);
  const text::TextDiff ranges = text::plain_ranges(before, after, *d.ast, cache, options);
  Painted p;
  collect(p.before, ranges.before, before.text, options);
  collect(p.after, ranges.after, after.text, options);
  return p;
}

// Operations are printed as their enum numbers, followed by the rows; this text is only for
// failure messages.
std::string show(const std::map<TextOperation, std::set<std::size_t>>& side) {
  std::string out;
  for (const auto& [op, rows] : side) out += fmt::format("{}:{} ", static_cast<int>(op), rows);
  return out;
}

// A set is sorted and free of duplicates, so the rows have no gap exactly when the span equals the
// count: {2, 3, 4} gives 4 - 2 + 1 = 3, while {2, 4} gives 3 for two rows. The empty test comes
// first because an empty set has no first or last element to read.
bool contiguous(const std::set<std::size_t>& rows) {
  return rows.empty() || *rows.rbegin() - *rows.begin() + 1 == rows.size();
}

struct Pair {
  Language language;
  std::string before, after;
};

// Three functions, the first moved behind the others.
std::vector<Pair> moved_functions() {
  // Unmoved gives f, g, h; moved gives g, h, f. Each piece already ends its last line, so the
  // added newline leaves one blank row between functions in either order.
  auto three = [](std::string f, std::string g, std::string h, bool moved) {
    return moved ? g + "\n" + h + "\n" + f : f + "\n" + g + "\n" + h;
  };
  struct Source {
    Language language;
    std::string f, g, h;
  };
  const Source sources[] = {
      {Language::C, "int f(int a) {\n  return a + 1;\n}\n", "int g(int b) {\n  return b * 2;\n}\n",
       "int h(int c) {\n  return c - 3;\n}\n"},
      {Language::Python, "def f(a):\n    return a + 1\n", "def g(b):\n    return b * 2\n",
       "def h(c):\n    return c - 3\n"},
      {Language::JavaScript, "function f(a) {\n  return a + 1;\n}\n", "function g(b) {\n  return b * 2;\n}\n",
       "function h(c) {\n  return c - 3;\n}\n"},
      {Language::Rust, "fn f(a: i32) -> i32 {\n    a + 1\n}\n", "fn g(b: i32) -> i32 {\n    b * 2\n}\n",
       "fn h(c: i32) -> i32 {\n    c - 3\n}\n"},
      {Language::Go, "package p\n\nfunc f(a int) int {\n\treturn a + 1\n}\n", "func g(b int) int {\n\treturn b * 2\n}\n",
       "func h(c int) int {\n\treturn c - 3\n}\n"},
  };
  std::vector<Pair> out;
  for (const Source& s : sources) {
    // The Go text of f carries the package clause, which would travel with f to the end of the
    // file. It is cut off here and put in front of both orders instead.
    if (s.language == Language::Go) {
      // The package clause stays first.
      const std::string f = s.f.substr(s.f.find("func"));
      out.push_back({s.language, "package p\n\n" + three(f, s.g, s.h, false), "package p\n\n" + three(f, s.g, s.h, true)});
    } else {
      out.push_back({s.language, three(s.f, s.g, s.h, false), three(s.f, s.g, s.h, true)});
    }
  }
  return out;
}

// In C, a mark on f alone covers rows 0 to 2 before and rows 8 to 10 after. The test asks for one
// unbroken block of equal height on both sides, without saying which function must carry it.
TEST(MatchingQuality, FunctionMovedUnchangedIsOneMoveAndNothingElse) {
  for (const Pair& p : moved_functions()) {
    const Painted painted = paint(p.language, p.before, p.after);
    const std::string name = std::string(code::to_string(p.language));
    for (const auto* side : {&painted.before, &painted.after}) {
      // These two stop the test on failure, since the lookups of the Move rows further down would
      // throw if that key were absent.
      ASSERT_EQ(side->size(), 1u) << name << ": " << show(*side);
      ASSERT_TRUE(side->contains(TextOperation::Move)) << name << ": " << show(*side);
      EXPECT_TRUE(contiguous(side->at(TextOperation::Move))) << name << ": " << show(*side);
    }
    EXPECT_EQ(painted.before.at(TextOperation::Move).size(), painted.after.at(TextOperation::Move).size()) << name;
  }
}

// The expected rows count from 0 and hold just the lines the new condition brings: in C, row 1 for
// its head and row 4 for its closing brace. Python has no closing line, and the package clause
// moves the Go rows down by two.
TEST(MatchingQuality, StatementsWrappedInANewIfKeepTheirPairs) {
  struct Case {
    Language language;
    const char* before;
    const char* after;
    std::set<std::size_t> new_rows;
  };
  const Case cases[] = {
      {Language::C, "void f(int x) {\n  a(x);\n  b(x);\n}\n",
       "void f(int x) {\n  if (x > 0) {\n    a(x);\n    b(x);\n  }\n}\n", {1, 4}},
      {Language::Python, "def f(x):\n    a(x)\n    b(x)\n", "def f(x):\n    if x > 0:\n        a(x)\n        b(x)\n", {1}},
      {Language::JavaScript, "function f(x) {\n  a(x);\n  b(x);\n}\n",
       "function f(x) {\n  if (x > 0) {\n    a(x);\n    b(x);\n  }\n}\n", {1, 4}},
      {Language::Rust, "fn f(x: i32) {\n    a(x);\n    b(x);\n}\n",
       "fn f(x: i32) {\n    if x > 0 {\n        a(x);\n        b(x);\n    }\n}\n", {1, 4}},
      {Language::Go, "package p\n\nfunc f(x int) {\n\ta(x)\n\tb(x)\n}\n",
       "package p\n\nfunc f(x int) {\n\tif x > 0 {\n\t\ta(x)\n\t\tb(x)\n\t}\n}\n", {3, 6}},
  };
  // The wrapped statements only changed indentation; whether that is worth
  // a move mark is the reader's choice, so both settings are checked.
  text::render_options::RenderOptions no_reindent_moves;
  no_reindent_moves.paint_reindent_only_moves = false;
  for (const Case& c : cases) {
    const std::string name = std::string(code::to_string(c.language));
    // With indentation-only moves left unpainted, nothing at all may show on the before side, as
    // no text was removed.
    const Painted strict = paint(c.language, c.before, c.after, no_reindent_moves);
    EXPECT_TRUE(strict.before.empty()) << name << ": " << show(strict.before);
    std::set<std::size_t> rows;
    for (const auto& [op, r] : strict.after) rows.insert(r.begin(), r.end());
    EXPECT_EQ(rows, c.new_rows) << name << ": " << show(strict.after);

    Painted marked = paint(c.language, c.before, c.after);
    // With the default options the shifted statements may carry Move marks, so those are taken out
    // on both sides. What is left must be the same new rows as in the strict setting.
    marked.after.erase(TextOperation::Move);
    marked.before.erase(TextOperation::Move);
    EXPECT_TRUE(marked.before.empty()) << name << ": " << show(marked.before);
    rows.clear();
    for (const auto& [op, r] : marked.after) rows.insert(r.begin(), r.end());
    EXPECT_EQ(rows, c.new_rows) << name << ": " << show(marked.after);
  }
}

TEST(MatchingQuality, LoopWithAChangedHeaderKeepsItsBodyInPlace) {
  struct Case {
    Language language;
    std::string before;
    std::string after;
    std::size_t header_row;
  };
  // Joins the pieces in order, so that the two versions of a case can be compared piece by piece
  // and differ only in the second one, the loop header.
  auto body = [](std::string head, std::string open, std::string a, std::string b, std::string close) {
    return head + open + a + b + close;
  };
  const Case cases[] = {
      {Language::C, body("void f(int n) {\n", "  for (int i = 0; i < n; i++) {\n", "    a(i);\n", "    b(i);\n", "  }\n}\n"),
       body("void f(int n) {\n", "  for (int i = 1; i <= n; i++) {\n", "    a(i);\n", "    b(i);\n", "  }\n}\n"), 1},
      {Language::Python, body("def f(n):\n", "    for i in range(n):\n", "        a(i)\n", "        b(i)\n", ""),
       body("def f(n):\n", "    for i in range(1, n):\n", "        a(i)\n", "        b(i)\n", ""), 1},
      {Language::JavaScript, body("function f(n) {\n", "  for (let i = 0; i < n; i++) {\n", "    a(i);\n", "    b(i);\n", "  }\n}\n"),
       body("function f(n) {\n", "  for (let i = 1; i <= n; i++) {\n", "    a(i);\n", "    b(i);\n", "  }\n}\n"), 1},
      {Language::Rust, body("fn f(n: i32) {\n", "    for i in 0..n {\n", "        a(i);\n", "        b(i);\n", "    }\n}\n"),
       body("fn f(n: i32) {\n", "    for i in 1..=n {\n", "        a(i);\n", "        b(i);\n", "    }\n}\n"), 1},
      {Language::Go, body("package p\n\nfunc f(n int) {\n", "\tfor i := 0; i < n; i++ {\n", "\t\ta(i)\n", "\t\tb(i)\n", "\t}\n}\n"),
       body("package p\n\nfunc f(n int) {\n", "\tfor i := 1; i <= n; i++ {\n", "\t\ta(i)\n", "\t\tb(i)\n", "\t}\n}\n"), 3},
  };
  for (const Case& c : cases) {
    const Painted painted = paint(c.language, c.before, c.after);
    const std::string name = std::string(code::to_string(c.language));
    // A header that only gained text paints nothing before.
    for (const auto* side : {&painted.before, &painted.after}) {
      // A Move would mean that the body was torn from its old loop and attached to a new one,
      // instead of staying inside a loop that was itself kept.
      EXPECT_FALSE(side->contains(TextOperation::Move)) << name << ": " << show(*side);
      std::set<std::size_t> rows;
      for (const auto& [op, r] : *side) rows.insert(r.begin(), r.end());
      // Python's range(n) becoming range(1, n) only adds text, so the before side may be blank.
      // The after side gets no such exception: the header has new text in every case and its row
      // must show.
      if (side == &painted.before && rows.empty()) continue;
      EXPECT_EQ(rows, std::set<std::size_t>{c.header_row}) << name << ": " << show(*side);
    }
  }
}

// The condition of an `if` split out into statements of its own: the old
// `if` goes, yet its body is the new `if`'s body with one argument less,
// and only that argument is painted in it; the new lines above it are
// all new but for the pieces of the old condition.
TEST(MatchingQuality, AnIfWhoseConditionMovedOutKeepsItsBody) {
  const std::string before =
      "fn check(o: &Opts) -> Result<()> {\n"
      "    if !o.full && o.pattern.contains(SEP) && Path::new(&o.pattern).is_dir() {\n"
      "        Err(anyhow!(\n"
      "            \"the pattern {p} has a separator {s}\",\n"
      "            p = &o.pattern,\n"
      "            s = SEP,\n"
      "        ))\n"
      "    } else {\n"
      "        Ok(())\n"
      "    }\n"
      "}\n";
  const std::string after =
      "fn check(o: &Opts) -> Result<()> {\n"
      "    if o.full {\n"
      "        return Ok(());\n"
      "    }\n"
      "    let mut warn = false;\n"
      "    {\n"
      "        warn = o.pattern.contains(SEP) && Path::new(&o.pattern).is_dir();\n"
      "    }\n"
      "    if warn {\n"
      "        Err(anyhow!(\n"
      "            \"the pattern {p} has a separator\",\n"
      "            p = &o.pattern,\n"
      "        ))\n"
      "    } else {\n"
      "        Ok(())\n"
      "    }\n"
      "}\n";
  const Painted painted = paint(Language::Rust, before, after);
  auto rows = [](const std::map<TextOperation, std::set<std::size_t>>& side) {
    // Rows are pooled over all operations, because the pieces of the old condition may be painted
    // differently from the new text around them.
    std::set<std::size_t> out;
    for (const auto& [op, r] : side) out.insert(r.begin(), r.end());
    return out;
  };
  // Row 1 is the old condition, row 3 the string that loses its second placeholder, and row 5 the
  // dropped argument. The call, the kept argument and the else branch must stay unpainted.
  EXPECT_EQ(rows(painted.before), (std::set<std::size_t>{1, 3, 5})) << show(painted.before);
  // Rows 1 to 8 run from the new first check down to the new condition. The shortened string on
  // row 10 is absent, since it only lost text and has nothing new to show on this side.
  EXPECT_EQ(rows(painted.after), (std::set<std::size_t>{1, 2, 3, 4, 5, 6, 7, 8})) << show(painted.after);
}

// A class body too wide for one tree edit distance run, where a large member
// changed inside while a sibling line was added: only the two new lines are
// painted, never the member's own opening and closing lines.
TEST(MatchingQuality, LargeChangedMemberBesideANewSiblingKeepsItsShell) {
  // Builds 55 small methods and then a singleton class with 120 more. The edited version adds one
  // line after m10 and one inside s3, and is otherwise the same text.
  auto source = [](bool edited) {
    std::string s = "class Base\n";
    for (int i = 0; i < 55; ++i) {
      s += fmt::format("  def m{}(x)\n    x + {}\n  end\n", i, i);
      if (edited && i == 10) s += "  set :empty, nil\n";
    }
    s += "  class << self\n";
    for (int i = 0; i < 120; ++i) {
      s += fmt::format("    def s{}(a, b)\n", i);
      if (edited && i == 3) s += "      enable :x if a == ''\n";
      s += fmt::format("      a.call(b, {})\n    end\n", i);
    }
    s += "  end\nend\n";
    return s;
  };
  const std::string after = source(true);
  // Turns a line into its row by counting the newlines in front of it, so the expectation follows
  // the generator. The line must occur in the edited source, and its first occurrence counts. Here
  // the two rows come out as 34 and 178.
  auto row_of = [&](std::string_view line) {
    const std::size_t at = after.find(line);
    return static_cast<std::size_t>(std::count(after.begin(), after.begin() + at, '\n'));
  };
  const Painted painted = paint(Language::Ruby, source(false), after);
  EXPECT_TRUE(painted.before.empty()) << show(painted.before);
  const std::map<TextOperation, std::set<std::size_t>> expected{
      {TextOperation::Insert, {row_of("  set :empty"), row_of("      enable :x")}}};
  // Comparing the whole map also rules out other operations: a Move or Update on any row, such as
  // the opening line of the singleton class, would add a key and fail.
  EXPECT_EQ(painted.after, expected) << show(painted.after);
}

}  // namespace
}  // namespace diff
