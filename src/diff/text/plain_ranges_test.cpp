/*
 * Checks painted ranges against exact dumps for small pairs and against general rules for
 * generated ones. The dump tests merge each side with the other's insertions, cut the result down
 * by the options and compare the text. The generated test applies random edits to two small
 * programs, diffs each pair through the pipeline and through a harness, and checks that positions
 * exist, lists are sorted and nonblank bytes are painted. The operations met on the way collect in
 * a global set, which is compared once all rounds are done.
 */
#include "diff/text/plain_ranges.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <set>

#include "diff/text/move_reconciliation.h"
#include "diff/text/ranges_test_util.h"

namespace diff::text {
namespace {

using render_options::RangeMatch;
using render_options::RenderOptions;
using render_options::TextOperation;

// A variable renamed, a function moved below another, a statement added.
const char* kBefore =
    "int square(int n) {\n"
    "  return n * n;\n"
    "}\n"
    "\n"
    "int cube(int n) {\n"
    "  int s = square(n);\n"
    "  return s * n;\n"
    "}\n"
    "\n"
    "int sum(int count) {\n"
    "  int total = 0;\n"
    "  for (int i = 0; i < count; i++) total += i;\n"
    "  return total;\n"
    "}\n";
const char* kAfter =
    "int cube(int n) {\n"
    "  int s = square(n);\n"
    "  return s * n;\n"
    "}\n"
    "\n"
    "int square(int n) {\n"
    "  return n * n;\n"
    "}\n"
    "\n"
    "int sum(int count) {\n"
    "  int acc = 0;\n"
    "  for (int i = 0; i < count; i++) acc += i;\n"
    "  printf(\"%d\\n\", acc);\n"
    "  return acc;\n"
    "}\n";

// What a painter draws: each side merged with the other's insertions, then
// cut down by the options.
std::pair<std::string, std::string> painted(PassHarness& h, const RenderOptions& options) {
  // The same options steer the paint step and the final cut. Swapping the two lists in
  // merge_ranges gives the view from the other file.
  const TextDiff out = testing::paint(h, options);
  const auto before = render_options::ranges_for_options(merge_ranges(out.before, out.after),
                                                         h.before().text, options);
  const auto after = render_options::ranges_for_options(merge_ranges(out.after, out.before),
                                                        h.after().text, options);
  return {testing::dump(before, h.before().text), testing::dump(after, h.after().text)};
}

// Pins the full dump of one pair. A line gives the operation, the zero-based row:column span in
// the list's own file with an exclusive end, the text there, and the span in the other file. So
// total at 10:6-10:11 is five bytes long and faces the empty span 10:5-10:5.
TEST(PlainRanges, DumpOfASmallPair) {
  PassHarness h(code::Language::C, kBefore, kAfter);
  testing::match_all(h);
  const auto [before, after] = painted(h, {});
  // The smaller of the two swapped functions is the one shown moved, on
  // both sides; the added statement is colored from the margin, and the
  // zero-width markers of the other side's edits are not painted.
  EXPECT_EQ(before,
            "Move 0:0-2:1 \"int square(int n) {\\n  return n * n;\\n}\" -> 5:0-8:0\n"
            "Identical 4:0-8:0 \"int cube(int n) {\\n  int s = square(n);\\n  return s * n;\\n}\\n\" -> 0:0-4:0\n"
            "Identical 9:0-10:5 \"int sum(int count) {\\n  int\" -> 9:0-10:5\n"
            "Update 10:6-10:11 \"total\" -> 10:5-10:5\n"
            "Identical 10:12-11:33 \"= 0;\\n  for (int i = 0; i < count; i++)\" -> 10:10-11:33\n"
            "Update 11:34-11:39 \"total\" -> 11:33-11:33\n"
            "Identical 11:40-12:0 \"+= i;\\n\" -> 11:38-12:0\n"
            "Identical 12:2-12:8 \"return\" -> 13:2-13:8\n"
            "Update 12:9-12:14 \"total\" -> 13:8-13:8\n"
            "Identical 12:14-14:0 \";\\n}\\n\" -> 13:12-15:0\n")
      << before;
  // The new name is shorter, so columns behind it differ between the files: the text after acc
  // starts at 10:10 here and at 10:12 in the before file. The printf row has an Insert in this
  // list and no entry in the other one.
  EXPECT_EQ(after,
            "Identical 0:0-4:0 \"int cube(int n) {\\n  int s = square(n);\\n  return s * n;\\n}\\n\" -> 4:0-8:0\n"
            "Move 5:0-7:1 \"int square(int n) {\\n  return n * n;\\n}\" -> 0:0-3:0\n"
            "Identical 9:0-10:5 \"int sum(int count) {\\n  int\" -> 9:0-10:5\n"
            "Update 10:6-10:9 \"acc\" -> 10:5-10:5\n"
            "Identical 10:10-11:33 \"= 0;\\n  for (int i = 0; i < count; i++)\" -> 10:12-11:33\n"
            "Update 11:34-11:37 \"acc\" -> 11:33-11:33\n"
            "Identical 11:38-12:0 \"+= i;\\n\" -> 11:40-12:0\n"
            "Insert 12:0-12:22 \"  printf(\\\"%d\\\\n\\\", acc);\" -> 12:0-12:0\n"
            "Identical 13:2-13:8 \"return\" -> 12:2-12:8\n"
            "Update 13:9-13:12 \"acc\" -> 12:8-12:8\n"
            "Identical 13:12-15:0 \";\\n}\\n\" -> 12:14-14:0\n")
      << after;
}

// Paints one matched pair twice, with the default options and with the minimal preset, so any
// difference between the dumps comes from the options alone.
TEST(PlainRanges, JavaScriptWordsNamesAndAStatement) {
  PassHarness h(code::Language::JavaScript,
                "function greet(user) {\n"
                "  const msg = 'hello old friend';\n"
                "  return msg + user.name;\n"
                "}\n",
                "function greet(user) {\n"
                "  const msg = 'hello new friend';\n"
                "  log(msg);\n"
                "  return msg + user.fullName;\n"
                "}\n");
  testing::match_all(h);
  // A changed word of a string is colored as a word, a renamed property
  // whole, and the added call from the margin.
  const auto [before, after] = painted(h, {});
  EXPECT_EQ(after,
            "Identical 0:0-1:15 \"function greet(user) {\\n  const msg = '\" -> 0:0-1:15\n"
            "Identical 1:15-1:21 \"hello \" -> 1:15-1:21\n"
            "Update 1:21-1:24 \"new\" -> 1:15-1:15\n"
            "Identical 1:24-1:31 \" friend\" -> 1:24-1:31\n"
            "Identical 1:31-2:0 \"';\\n\" -> 1:31-2:0\n"
            "Insert 2:0-2:11 \"  log(msg);\" -> 2:0-2:0\n"
            "Identical 3:2-3:20 \"return msg + user.\" -> 2:2-2:20\n"
            "Update 3:20-3:28 \"fullName\" -> 2:20-2:20\n"
            "Identical 3:28-5:0 \";\\n}\\n\" -> 2:24-4:0\n")
      << after;
  // With the minimal preset only the characters that differ.
  const auto [min_before, min_after] = painted(h, RenderOptions::minimal());
  // The names name and fullName share no prefix, but both end in ame, as n and N differ. The
  // minimal preset therefore leaves only n at 2:20-2:21 as an Update and paints ame as Identical,
  // facing 3:25-3:28. The added call has no entry here, because it exists only in the after file.
  EXPECT_EQ(min_before,
            "Identical 0:0-1:15 \"function greet(user) {\\n  const msg = '\" -> 0:0-1:15\n"
            "Identical 1:15-1:21 \"hello \" -> 1:15-1:21\n"
            "Update 1:21-1:24 \"old\" -> 1:15-1:15\n"
            "Identical 1:24-1:31 \" friend\" -> 1:24-1:31\n"
            "Identical 1:31-2:0 \"';\\n\" -> 1:31-2:0\n"
            "Identical 2:2-2:20 \"return msg + user.\" -> 3:2-3:20\n"
            "Update 2:20-2:21 \"n\" -> 3:20-3:20\n"
            "Identical 2:21-2:24 \"ame\" -> 3:25-3:28\n"
            "Identical 2:24-4:0 \";\\n}\\n\" -> 3:28-5:0\n")
      << min_before;
}

// Through the pipeline as it runs, for changes that hash matching settles
// on its own: whole top-level definitions kept, moved or removed.
TEST(PlainRanges, ThroughThePipeline) {
  // Holds both texts with the complete dump expected for each side; name is what a failed check
  // prints.
  struct Case {
    std::string name;
    code::Language language;
    std::string before, after;
    std::string before_dump, after_dump;
  };
  // In the last case function b fills rows 3 to 5, so c starts at row 6 before and at row 3 after.
  // It is still Identical, as a shift caused by a removal is not a move, and the Delete faces the
  // empty span 3:0-3:0 where b would have stood.
  const Case cases[] = {
      {"unchanged, last line without a line feed", code::Language::C,
       "int a(void) { return 1; }\nint b(void) { return 2; }",
       "int a(void) { return 1; }\nint b(void) { return 2; }",
       "Identical 0:0-2:0 \"int a(void) { return 1; }\\nint b(void) { return 2; }\" -> 0:0-2:0\n",
       "Identical 0:0-2:0 \"int a(void) { return 1; }\\nint b(void) { return 2; }\" -> 0:0-2:0\n"},
      {"the smaller of two swapped functions moved", code::Language::C,
       "int a(void) {\n  return 1;\n}\n\nint b(int x) {\n  x = x * 2;\n  return x;\n}\n",
       "int b(int x) {\n  x = x * 2;\n  return x;\n}\n\nint a(void) {\n  return 1;\n}\n",
       "Move 0:0-2:1 \"int a(void) {\\n  return 1;\\n}\" -> 5:0-8:0\n"
       "Identical 4:0-8:0 \"int b(int x) {\\n  x = x * 2;\\n  return x;\\n}\\n\" -> 0:0-4:0\n",
       "Identical 0:0-4:0 \"int b(int x) {\\n  x = x * 2;\\n  return x;\\n}\\n\" -> 4:0-8:0\n"
       "Move 5:0-7:1 \"int a(void) {\\n  return 1;\\n}\" -> 0:0-3:0\n"},
      {"a function removed", code::Language::JavaScript,
       "function a() {\n  return 1;\n}\nfunction b() {\n  return 2;\n}\nfunction c() {\n  return 3;\n}\n",
       "function a() {\n  return 1;\n}\nfunction c() {\n  return 3;\n}\n",
       "Identical 0:0-3:0 \"function a() {\\n  return 1;\\n}\\n\" -> 0:0-3:0\n"
       "Delete 3:0-5:1 \"function b() {\\n  return 2;\\n}\" -> 3:0-3:0\n"
       "Identical 6:0-9:0 \"function c() {\\n  return 3;\\n}\\n\" -> 3:0-6:0\n",
       "Identical 0:0-3:0 \"function a() {\\n  return 1;\\n}\\n\" -> 0:0-3:0\n"
       "Identical 3:0-6:0 \"function c() {\\n  return 3;\\n}\\n\" -> 6:0-9:0\n"},
  };
  for (const Case& c : cases) {
    const code::Code before = code::Code::from_string(c.before, c.language);
    const code::Code after = code::Code::from_string(c.after, c.language);
    const Diff diff = Diff::from_code_with_config(before, after, {});
    // This has to be an ASSERT, because the dereference below needs a tree diff. It ends the whole
    // test, so later cases do not run.
    ASSERT_TRUE(diff.ast) << c.name;
    const NodeCache cache = NodeCache::build(before, after);
    const TextDiff out = plain_ranges(before, after, *diff.ast, cache, {});
    const RenderOptions options;
    EXPECT_EQ(testing::dump(render_options::ranges_for_options(merge_ranges(out.before, out.after),
                                                               before.text, options),
                            before.text),
              c.before_dump)
        << c.name;
    EXPECT_EQ(testing::dump(render_options::ranges_for_options(merge_ranges(out.after, out.before),
                                                               after.text, options),
                            after.text),
              c.after_dump)
        << c.name;
  }
}

}  // namespace
}  // namespace diff::text

namespace diff::text {
namespace {

// The blocks are separated by exactly one blank line, which edited needs to find and swap them.
const char* kCProgram =
    "#include <stdio.h>\n"
    "\n"
    "static int counter = 0;\n"
    "\n"
    "int add(int a, int b) {\n"
    "  return a + b;\n"
    "}\n"
    "\n"
    "int scale(int v, int k) {\n"
    "  int r = v * k;\n"
    "  if (r > 100) {\n"
    "    r = 100;\n"
    "  }\n"
    "  return r;\n"
    "}\n"
    "\n"
    "void report(const char *name, int value) {\n"
    "  printf(\"%s=%d\\n\", name, value); /* shown */\n"
    "  counter++;\n"
    "}\n";

// Has the same block layout as the C program, and adds an import, a template string and a class.
const char* kJsProgram =
    "import { readFile } from 'fs';\n"
    "\n"
    "const limit = 100;\n"
    "\n"
    "function add(a, b) {\n"
    "  return a + b;\n"
    "}\n"
    "\n"
    "function scale(v, k) {\n"
    "  let r = v * k;\n"
    "  if (r > limit) {\n"
    "    r = limit;\n"
    "  }\n"
    "  return `${r} units`;\n"
    "}\n"
    "\n"
    "class Report {\n"
    "  show(name, value) {\n"
    "    console.log(name, value); // shown\n"
    "  }\n"
    "}\n";

// Keeps empty pieces, so that join with the same separator restores the text. "a\nb\n" split at
// line feeds gives "a", "b" and "", and an empty text gives one empty piece, so the result always
// has an element to pick. sep must not be empty, or start would never advance.
std::vector<std::string> split(const std::string& text, std::string_view sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(sep, start)) != std::string::npos; start = at + sep.size()) {
    out.push_back(text.substr(start, at - start));
  }
  out.push_back(text.substr(start));
  return out;
}

// A last empty part still gets its separator, which is what puts a final line feed back.
std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

// A few random line and name edits of a program; some leave it broken,
// which the ranges must survive as well.
std::string edited(std::string text, std::mt19937& rng) {
  // Draws an index from 0 to n - 1. n must be at least 1, since n - 1 would wrap around for zero.
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  // One to four edits, each applied to the result of the one before.
  const std::size_t edits = 1 + pick(4);
  for (std::size_t e = 0; e < edits; ++e) {
    // Split anew on every turn, because some cases below change text and not lines.
    std::vector<std::string> lines = split(text, "\n");
    switch (pick(8)) {
      case 0:
        // A text of one line is left alone. The piece removed may be the empty one behind the
        // final line feed, and then only that line feed is lost.
        if (lines.size() > 1) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(pick(lines.size())));
        break;
      case 1: {
        // The copy lands next to the line it was taken from.
        const std::size_t at = pick(lines.size());
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), lines[at]);
        break;
      }
      // The position is at most that of the last piece, so a text that ends in a line feed keeps
      // it. The statement can land outside any function, which is one way to get broken code.
      case 2:
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(pick(lines.size())),
                     "  counter += " + std::to_string(pick(50)) + ";");
        break;
      case 3: {
        // A name that the text lacks changes nothing, such as limit in the unedited C program.
        static const char* names[] = {"add", "scale", "r", "value", "name", "limit", "counter"};
        const std::string from = names[pick(std::size(names))];
        const std::string to = from + "_" + std::to_string(pick(9));
        std::string out;
        for (std::size_t i = 0; i < text.size();) {
          // Letters and digits count as part of a name, but an underscore does not. A name that
          // was already changed can thus change again: with r becoming r_5, an earlier r_3 turns
          // into r_5_3.
          const bool edge = i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1]));
          const std::size_t end = i + from.size();
          if (edge && text.compare(i, from.size(), from) == 0 &&
              (end >= text.size() || !std::isalnum(static_cast<unsigned char>(text[end])))) {
            out += to;
            i = end;
          } else {
            out += text[i++];
          }
        }
        // The join after the switch has to be skipped, as lines still holds the text from before
        // the rename and would undo it.
        text = out;
        continue;
      }
      case 4: {
        std::vector<std::string> blocks = split(text, "\n\n");
        // The first block stays in place. Block 1 trades places with a block from 1 to the last,
        // so a draw of 0 swaps it with itself and leaves the text unchanged.
        if (blocks.size() > 2) std::swap(blocks[1 + pick(blocks.size() - 1)], blocks[1]);
        text = join(blocks, "\n\n");
        continue;
      }
      case 5:
        lines[pick(lines.size())].insert(0, "  ");
        break;
      // Strips all final line feeds, so that texts with an unterminated last line are tried too.
      case 6:
        while (!text.empty() && text.back() == '\n') text.pop_back();
        continue;
      case 7: {
        std::string& line = lines[pick(lines.size())];
        // Changes only the first digit of the line, and the draw may return the same digit. A line
        // without digits stays as it is.
        for (char& c : line) {
          if (std::isdigit(static_cast<unsigned char>(c))) {
            c = static_cast<char>('0' + pick(10));
            break;
          }
        }
        break;
      }
    }
    // Reached only by the cases that edit lines; the others have continued already.
    text = join(lines, "\n");
  }
  return text;
}

// Every position lies in its text; the end of a last line without a line
// feed may sit at the start of the row after it.
void expect_in_text(const std::vector<RangeMatch>& list, std::string_view source,
                    std::string_view other, const std::string& what) {
  const text_range::SourceText s(source), o(other);
  for (const RangeMatch& m : list) {
    // The source is looked up in the list's own text and the destination in the other one, so a
    // range with its sides mixed up is likely to fail here.
    for (const auto& [range, text] : {std::pair{m.source, &s}, std::pair{m.destination, &o}}) {
      EXPECT_TRUE(text->offset_of(range.start_line, range.start_column).has_value())
          << what << ": " << debug_string(m);
      EXPECT_TRUE(text->offset_of(range.end_line, range.end_column).has_value())
          << what << ": " << debug_string(m);
      // Equal ends pass, because the lists may hold zero-width ranges.
      EXPECT_LE(start_of(range), end_of(range)) << what << ": " << debug_string(m);
    }
  }
}

// Comparing neighbours is enough to prove the order of the whole list. Equal starts pass, so a
// zero-width range may begin where the next one does, and overlaps are not looked for.
void expect_sorted(const std::vector<RangeMatch>& list, const std::string& what) {
  for (std::size_t i = 1; i < list.size(); ++i) {
    EXPECT_LE(start_of(list[i - 1].source), start_of(list[i].source))
        << what << " at " << i << ": " << debug_string(list[i]);
  }
}

// Every byte that is not blank is painted by some range of the walk.
void expect_covered(const std::vector<RangeMatch>& list, std::string_view text,
                    const std::string& what) {
  const text_range::SourceText source(text);
  std::vector<bool> painted(text.size());
  for (const RangeMatch& m : list) {
    // A position outside the text yields no offset and marks nothing here; expect_in_text is the
    // check that reports it.
    auto from = source.offset_of(m.source.start_line, m.source.start_column);
    auto to = source.offset_of(m.source.end_line, m.source.end_column);
    // The max turns a reversed range into an empty one, since std::fill must not be given an end
    // before its start.
    if (from && to) std::fill(painted.begin() + static_cast<std::ptrdiff_t>(*from),
                              painted.begin() + static_cast<std::ptrdiff_t>(std::max(*from, *to)), true);
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!std::isspace(static_cast<unsigned char>(text[i]))) {
      EXPECT_TRUE(painted[i]) << what << ": byte " << i << " '" << text[i] << "'";
      // Stops at the first unpainted byte, or a missed line would print one failure per character.
      if (!painted[i]) return;
    }
  }
}

// Operations seen across the generated pairs, so that the pairs are known
// to reach every kind of range.
std::set<TextOperation> g_seen;

// Checks one diff under three option sets. Coverage is tested on the lists as plain_ranges returns
// them, because the later cut by the options may drop ranges, and only when complete is set. The
// merged lists are checked for order and the painted ones for valid positions.
void check_pair(const code::Code& before, const code::Code& after, const ASTDiff& diff,
                const NodeCache& cache, bool complete, const std::string& what) {
  RenderOptions random_options;
  // Takes the switches from the bits of a hash of the label, so the choice does not use up draws
  // of the generator that makes the pairs. If the lowest bits are 101, fields 0 and 2 are on and
  // field 1 is off.
  for (std::size_t i = 0; i < RenderOptions::COUNT; ++i) {
    *random_options.field(i) = (std::hash<std::string>{}(what) >> i) & 1;
  }
  for (const RenderOptions& options :
       {RenderOptions::extended(), RenderOptions::minimal(), random_options}) {
    const TextDiff out = plain_ranges(before, after, diff, cache, options);
    for (const auto* list : {&out.before, &out.after}) {
      // Gathered before merging, so an operation counts only if a side's own list holds it.
      for (const RangeMatch& m : *list) g_seen.insert(m.operation);
    }
    expect_in_text(out.before, before.text, after.text, what + " before");
    expect_in_text(out.after, after.text, before.text, what + " after");
    expect_sorted(out.before, what + " before");
    expect_sorted(out.after, what + " after");
    if (complete) {
      expect_covered(out.before, before.text, what + " before");
      expect_covered(out.after, after.text, what + " after");
    }
    const auto merged_before = merge_ranges(out.before, out.after);
    const auto merged_after = merge_ranges(out.after, out.before);
    expect_sorted(merged_before, what + " merged before");
    expect_sorted(merged_after, what + " merged after");
    expect_in_text(render_options::ranges_for_options(merged_before, before.text, options),
                   before.text, after.text, what + " painted before");
    expect_in_text(render_options::ranges_for_options(merged_after, after.text, options),
                   after.text, before.text, what + " painted after");
  }
}

// Makes 25 pairs per language and checks each one twice, once as the pipeline matches it and once
// as the harness does.
TEST(PlainRanges, GeneratedEditPairs) {
  // The fixed seed lets a failing round be repeated. Both languages draw from this one generator,
  // so a change to the edits or to the number of C rounds alters the JavaScript pairs as well.
  std::mt19937 rng(20261231);
  for (auto [language, program] :
       {std::pair{code::Language::C, kCProgram}, std::pair{code::Language::JavaScript, kJsProgram}}) {
    for (int round = 0; round < 25; ++round) {
      // Rounds 0, 5, 10, 15 and 20 start from the untouched program. In the others the before text
      // is edited too, so both sides can be broken in the same place.
      const std::string before = round % 5 == 0 ? std::string(program) : edited(program, rng);
      const std::string after = edited(before, rng);
      const std::string what = fmt::format("{} round {}", code::to_string(language), round);
      // Attaches the label and both texts to any failure in this round, as the texts are written
      // down nowhere else.
      SCOPED_TRACE(what + "\n--- before\n" + before + "\n--- after\n" + after);

      // Through the pipeline as it runs.
      const code::Code b = code::Code::from_string(before, language);
      const code::Code a = code::Code::from_string(after, language);
      const Diff diff = Diff::from_code_with_config(b, a, {});
      ASSERT_TRUE(diff.ast);
      check_pair(b, a, *diff.ast, NodeCache::build(b, a), true, what + " pipeline");

      // With renames and edited bodies paired.
      PassHarness h(language, before, after);
      testing::match_all(h);
      check_pair(h.before(), h.after(), h.diff(), h.cache(), true, what + " paired");
      // One broken pair is enough to look at. Leaving here also skips the comparison of g_seen,
      // which would mean little after an incomplete run.
      if (HasFailure()) return;
    }
  }
  // The sets must be equal, so this fails when one of the five operations never came up and also
  // when another one appears. It speaks for all rounds together, not for each pair.
  EXPECT_EQ(g_seen, (std::set<TextOperation>{TextOperation::Identical, TextOperation::Move,
                                             TextOperation::Update, TextOperation::Insert,
                                             TextOperation::Delete}));
}

}  // namespace
}  // namespace diff::text
