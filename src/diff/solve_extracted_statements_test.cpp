// Statements that a refactor carried into a new function, or out of an
// inlined one, read as unchanged where their text is unchanged.
#include "diff/solve_extracted_statements.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "code/code.h"
#include "diff/diff.h"
#include "diff/late_pass_test_util.h"
#include "diff/text/plain_ranges.h"
#include "diff/text/render_options.h"

namespace diff {
namespace {

using code::Language;
using text::render_options::TextOperation;

// Starts with one empty line, so the result is never empty, and a final newline yields an empty
// last line: "a\n" gives "a" and "". Indices therefore agree with zero-based source rows.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == '\n')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

// A blank line gives an empty string; the early return keeps npos out of the arithmetic. For "\tx
// = 1 " the first kept byte is 1 and the last is 5, so the length is 5 + 1 - 1 = 5.
std::string trimmed(const std::string& line) {
  const std::size_t from = line.find_first_not_of(" \t");
  if (from == std::string::npos) return {};
  return line.substr(from, line.find_last_not_of(" \t") + 1 - from);
}

// Trimmed texts of the lines of which at least half the non-blank bytes are
// painted with `op`.
std::multiset<std::string> painted(const std::vector<text::render_options::RangeMatch>& ranges,
                                   const std::string& source, TextOperation op) {
  const std::vector<std::string> lines = split_lines(source);
  // One flag per byte of each line. Overlapping ranges set the same flag again, so no byte counts
  // twice towards the share computed below.
  std::vector<std::vector<bool>> marks;
  for (const std::string& l : lines) marks.emplace_back(l.size(), false);
  for (const auto& r : text::render_options::ranges_for_options(ranges, source, {})) {
    if (r.operation != op) continue;
    // The end line is inclusive, while the end column is exclusive. A range from row 2, column 4
    // to row 4, column 3 marks row 2 from byte 4 on, all of row 3 and bytes 0 to 2 of row 4.
    for (std::size_t row = r.source.start_line; row <= r.source.end_line && row < lines.size(); ++row) {
      const std::size_t from = row == r.source.start_line ? r.source.start_column : 0;
      const std::size_t to = row == r.source.end_line ? r.source.end_column : lines[row].size();
      // The second bound keeps a column past the end of the line from writing outside its flags.
      for (std::size_t i = from; i < to && i < lines[row].size(); ++i) marks[row][i] = true;
    }
  }
  std::multiset<std::string> out;
  for (std::size_t row = 0; row < lines.size(); ++row) {
    std::size_t solid = 0, hit = 0;
    for (std::size_t i = 0; i < lines[row].size(); ++i) {
      // Indentation is left out of both counts, so a deeply indented line is judged by its code
      // and not by whether its leading blanks were painted.
      if (lines[row][i] == ' ' || lines[row][i] == '\t') continue;
      ++solid;
      hit += marks[row][i];
    }
    // `return err` has 9 non-blank bytes: 5 painted ones are enough, since 10 >= 9, but 4 are not,
    // since 8 < 9. Without the test on `solid` a blank line would pass as 0 >= 0.
    if (solid && 2 * hit >= solid) out.insert(trimmed(lines[row]));
  }
  return out;
}

// Lines of the same text painted deleted on the before side and inserted
// on the after side.
std::vector<std::string> rewritten(Language language, const std::string& before_text,
                                   const std::string& after_text) {
  const code::Code before = code::Code::from_string(before_text, language);
  const code::Code after = code::Code::from_string(after_text, language);
  // Both phases run in full, the pending one feeding the finishing one, so the result reflects the
  // pass working together with the steps around it and not alone on a seeded diff.
  const Diff d = on_pipeline_stack(
      [&] { return run_finish_phase(run_pending_phase(before, after, {}, check_step), check_step); });
  const NodeCache cache = NodeCache::build(before, after);
  const text::TextDiff ranges = text::plain_ranges(before, after, *d.ast, cache, {});
  // Only deletions count on the before side and only insertions on the after side; a line painted
  // with another operation never makes it into the result.
  const auto gone = painted(ranges.before, before.text, TextOperation::Delete);
  const auto added = painted(ranges.after, after.text, TextOperation::Insert);
  std::vector<std::string> out;
  // The set reports each text once, in sorted order, however often it was deleted. Lines are
  // compared by trimmed text alone, so a lone brace deleted in one function and inserted in
  // another is reported as well.
  for (const std::string& line : std::set<std::string>(gone.begin(), gone.end()))
    if (added.contains(line)) out.push_back(line);
  return out;
}

// `what` repeats between entries, so a failure message needs the language beside it to tell them
// apart.
struct Refactor {
  std::string_view what;
  Language language;
  std::string before, after;
};

// Later tests take entry 0 by index and rely on its content: one comment on each side, and a
// wrapper that stands before the function it calls. Add new entries after it.
const Refactor kRefactors[] = {
    {"split into a wrapper", Language::Go,
     "package p\n\nfunc (c *Command) Execute() (err error) {\n"
     "\t// Regardless of what command execute is called on, run on Root only\n"
     "\tif c.HasParent() {\n\t\treturn c.Root().Execute()\n\t}\n\tcmd, err := c.Find()\n"
     "\tif err != nil {\n\t\treturn err\n\t}\n\treturn cmd.run()\n}\n",
     "package p\n\nfunc (c *Command) Execute() error {\n\t_, err := c.ExecuteC()\n\treturn err\n}\n\n"
     "func (c *Command) ExecuteC() (cmd *Command, err error) {\n"
     "\t// Regardless of what command execute is called on, run on Root only\n"
     "\tif c.HasParent() {\n\t\treturn c.Root().ExecuteC()\n\t}\n\tcmd, err = c.Find()\n"
     "\tif err != nil {\n\t\treturn c, err\n\t}\n\treturn cmd, cmd.run()\n}\n"},
    {"body moved into a new function", Language::Go,
     "package p\n\nfunc Load(path string) (*Config, error) {\n\tdata, err := os.ReadFile(path)\n"
     "\tif err != nil {\n\t\treturn nil, err\n\t}\n\tvar c Config\n"
     "\tif err := json.Unmarshal(data, &c); err != nil {\n\t\treturn nil, err\n\t}\n\treturn &c, nil\n}\n",
     "package p\n\nfunc Load(path string) (*Config, error) {\n\treturn loadFrom(path, os.ReadFile)\n}\n\n"
     "func loadFrom(path string, read func(string) ([]byte, error)) (*Config, error) {\n"
     "\tdata, err := read(path)\n\tif err != nil {\n\t\treturn nil, err\n\t}\n\tvar c Config\n"
     "\tif err := json.Unmarshal(data, &c); err != nil {\n\t\treturn nil, err\n\t}\n\treturn &c, nil\n}\n"},
    {"helper inlined", Language::Rust,
     "impl Escape {\n    fn from_table(escape: u8, byte: u8) -> Escape {\n        match escape {\n"
     "            BB => Escape::Backspace,\n            TT => Escape::Tab,\n            NN => Escape::LineFeed,\n"
     "            UU => Escape::Control(byte),\n            _ => unreachable!(),\n        }\n    }\n}\n\n"
     "fn write(w: &mut W, escape: u8, byte: u8) -> R {\n    let e = Escape::from_table(escape, byte);\n"
     "    w.write_escape(e)\n}\n",
     "fn write(w: &mut W, escape: u8, byte: u8) -> R {\n    let e = match escape {\n"
     "        BB => Escape::Backspace,\n        TT => Escape::Tab,\n        NN => Escape::LineFeed,\n"
     "        UU => Escape::Control(byte),\n        _ => unsafe { unreachable_unchecked() },\n    };\n"
     "    w.write_escape(e)\n}\n"},
    {"helper inlined into its caller", Language::Rust,
     "impl<S: Searcher> Engine<S> {\n" "    pub fn search(&mut self, s: &S) -> R {\n"
     "        self.reset();\n" "        self.search_impl(s)\n" "    }\n" "\n"
     "    fn search_impl(&mut self, s: &S) -> R {\n" "        let start = self.pos;\n"
     "        if s.is_empty() {\n" "            R::Empty\n" "        } else if self.at_end(start) {\n"
     "            R::Done\n" "        } else {\n" "            R::Found(start)\n" "        }\n" "    }\n"
     "}\n",
     "impl<S: Searcher> Engine<S> {\n" "    pub fn search(&mut self, s: &S) -> R {\n"
     "        self.reset();\n" "        let start = self.pos;\n" "        if s.is_empty() {\n"
     "            R::Empty\n" "        } else if self.at_end(start) {\n" "            R::Done\n"
     "        } else {\n" "            R::Found(start)\n" "        }\n" "    }\n" "}\n"},
    {"split into a wrapper", Language::Rust,
     "pub fn parse(input: &str) -> Result<Value> {\n    let mut de = Deserializer::new(input);\n"
     "    let value = de.parse_value()?;\n    de.end()?;\n    Ok(value)\n}\n",
     "pub fn parse(input: &str) -> Result<Value> {\n    parse_with(input, Options::default())\n}\n\n"
     "pub fn parse_with(input: &str, options: Options) -> Result<Value> {\n"
     "    let mut de = Deserializer::with_options(input, options);\n    let value = de.parse_value()?;\n"
     "    de.end()?;\n    Ok(value)\n}\n"},
    {"helper inlined", Language::Python,
     "def _resolve(ctx, name):\n    cmd = ctx.command.get_command(ctx, name)\n    if cmd is None:\n"
     "        ctx.fail(f\"No such command {name!r}.\")\n    return cmd\n\n\n"
     "def invoke(ctx, args):\n    name = args[0]\n    cmd = _resolve(ctx, name)\n    return cmd.main(args[1:])\n",
     "def invoke(ctx, args):\n    name = args[0]\n    cmd = ctx.command.get_command(ctx, name)\n"
     "    if cmd is None:\n        ctx.fail(f\"No such command {name!r}.\")\n    return cmd.main(args[1:])\n"},
    {"statements extracted into a new method", Language::Python,
     "class Bar:\n    def render(self, pos):\n        width = self.width\n"
     "        filled = int(width * pos / self.length)\n        bar = self.fill * filled\n"
     "        bar += self.empty * (width - filled)\n        self.out.write(bar)\n        self.out.flush()\n",
     "class Bar:\n    def render(self, pos):\n        self.out.write(self.format_bar(pos))\n        self.out.flush()\n\n"
     "    def format_bar(self, pos):\n        width = self.width\n        filled = int(width * pos / self.length)\n"
     "        bar = self.fill * filled\n        bar += self.empty * (width - filled)\n        return bar\n"},
    {"statements extracted into a new method", Language::TypeScript,
     "class Ky {\n\tasync fetch(): Promise<Response> {\n\t\tconst request = this.request.clone();\n"
     "\t\tfor (const hook of this.options.hooks.beforeRequest) {\n"
     "\t\t\tconst result = await hook(request, this.options);\n\t\t\tif (result instanceof Response) {\n"
     "\t\t\t\treturn result;\n\t\t\t}\n\t\t}\n\t\treturn this.send(request);\n\t}\n}\n",
     "class Ky {\n\tasync fetch(): Promise<Response> {\n\t\tconst request = this.request.clone();\n"
     "\t\tconst early = await this.runHooks(request);\n\t\treturn early ?? this.send(request);\n\t}\n\n"
     "\tprivate async runHooks(request: Request): Promise<Response | undefined> {\n"
     "\t\tfor (const hook of this.options.hooks.beforeRequest) {\n"
     "\t\t\tconst result = await hook(request, this.options);\n\t\t\tif (result instanceof Response) {\n"
     "\t\t\t\treturn result;\n\t\t\t}\n\t\t}\n\t\treturn undefined;\n\t}\n}\n"},
    {"body moved into a new function", Language::TypeScript,
     "export const merge = (...sources: Source[]): Options => {\n\tlet result: any = {};\n"
     "\tfor (const source of sources) {\n\t\tif (isObject(source)) {\n\t\t\tresult = {...result, ...source};\n"
     "\t\t}\n\t}\n\treturn result;\n};\n",
     "const mergeInternal = (isRoot: boolean, ...sources: Source[]): Options => {\n\tlet result: any = {};\n"
     "\tfor (const source of sources) {\n\t\tif (isObject(source)) {\n\t\t\tresult = {...result, ...source};\n"
     "\t\t}\n\t}\n\treturn result;\n};\n\n"
     "export const merge = (...sources: Source[]): Options => mergeInternal(true, ...sources);\n"},
};

TEST(ExtractedStatements, UnchangedLinesOfExtractedOrInlinedCodeStayUnchanged) {
  for (const Refactor& r : kRefactors) {
    const std::string name = fmt::format("{} ({})", r.what, code::to_string(r.language));
    // An empty list is a strict demand. In entry 0 the wrapper brings a new `return err`, and the
    // old body has a line of the same text, so that old line must not be painted mostly deleted.
    EXPECT_EQ(rewritten(r.language, r.before, r.after), std::vector<std::string>{}) << name;
    // Swapping the sides turns an extraction into an inlining and the other way round, so the body
    // that exists on one side only is once the inserted and once the deleted one.
    EXPECT_EQ(rewritten(r.language, r.after, r.before), std::vector<std::string>{}) << name << ", reversed";
  }
}

TEST(ExtractedStatements, WrapperLinesStayInsertedAndTheCommentPairsAcross) {
  const Refactor& r = kRefactors[0];
  PassHarness h(r.language, r.before, r.after);
  testing::run_pipeline_without(h, "");
  const NodeId comment = h.before_node("comment");
  // Has to be an ASSERT, because the next check dereferences the optional partner.
  ASSERT_TRUE(h.partner(comment));
  EXPECT_EQ(*h.partner(comment), h.after_node("comment"));
  // The wrapper's own return statement is new code.
  const NodeId wrapper_return = h.after_node("return_statement");
  // Zero means recorded as inserted; an undecided node would give an empty optional and fail. The
  // old code holds an equal `return err` inside its `if`, so equal text alone must not claim the
  // wrapper's line.
  EXPECT_EQ(h.diff().after_to_before.get(wrapper_return), NodeId{0});
  EXPECT_TRUE(h.violations(true).empty());
}

TEST(ExtractedStatements, WithoutThePassTheCarriedLinesReadAsRewritten) {
  const Refactor& r = kRefactors[0];
  PassHarness h(r.language, r.before, r.after);
  testing::run_pipeline_without(h, "extracted statements");
  // The same comment node has a partner in the test above, where the step runs. Here it is
  // recorded as deleted, which shows that no other step makes that pair.
  EXPECT_EQ(h.diff().before_to_after.get(h.before_node("comment")), NodeId{0});
}

TEST(ExtractedStatements, UnrelatedStatementsOfANewFunctionStayNew) {
  // A new function whose statements only share a keyword with deleted ones.
  const std::string before = "package p\n\nfunc f() int {\n\tx := load()\n\treturn x\n}\n";
  // The return in `g` shares just its keyword with `return x`: one common token, so 2 * 1 over at
  // least 9 tokens in all, well under the 0.5 a near match needs.
  const std::string after =
      "package p\n\nfunc f() int {\n\treturn 0\n}\n\nfunc g(s []string) string {\n"
      "\tfor _, v := range s {\n\t\tfmt.Println(v)\n\t}\n\treturn strings.Join(s, \",\")\n}\n";
  PassHarness h(Language::Go, before, after);
  testing::run_pipeline_without(h, "");
  // The after side has no statement of this kind, and the before side has no `for` statement, so
  // neither node has an equal or a same-kind candidate and both keep the zero partner.
  EXPECT_EQ(h.diff().before_to_after.get(h.before_node("short_var_declaration")), NodeId{0});
  EXPECT_EQ(h.diff().after_to_before.get(h.after_node("for_statement")), NodeId{0});
  EXPECT_TRUE(h.violations(true).empty());
}

TEST(ExtractedStatements, TokenSimilarityIsDiceOverMultisets) {
  using solve_extracted_statements::token_similarity;
  // The inputs are written in ascending order because the function walks both lists in step and
  // would miss common values in unsorted ones.
  const std::vector<std::uint64_t> none, a{1, 2, 3}, b{1, 2, 4}, c{1, 1, 2}, d{1, 2};
  // Two empty lists are defined as equal; the formula itself would divide 0 by 0.
  EXPECT_DOUBLE_EQ(token_similarity(none, none), 1.0);
  EXPECT_DOUBLE_EQ(token_similarity(a, none), 0.0);
  EXPECT_DOUBLE_EQ(token_similarity(a, a), 1.0);
  // 1 and 2 are common, 3 and 4 are not: 4 / 6, about 0.67.
  EXPECT_DOUBLE_EQ(token_similarity(a, b), 2.0 * 2 / 6);
  // The second 1 in `c` finds no partner left in `d`, so two tokens are common out of 3 + 2, which
  // gives 0.8. Counting distinct values instead would give 1.
  EXPECT_DOUBLE_EQ(token_similarity(c, d), 2.0 * 2 / 5);
}

}  // namespace
}  // namespace diff
