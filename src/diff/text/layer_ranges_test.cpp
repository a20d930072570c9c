/*
 * Checks where changes inside embedded strings land in the file that holds them. The first test
 * goes end to end through changes_of, which diffs two small files and dumps their changed ranges.
 * The second puts a hand-built layer with empty texts into a finished diff and compares the
 * painted ranges with and without it.
 */
#include "diff/text/layer_ranges.h"

#include <gtest/gtest.h>

#include "diff/diff.h"
#include "diff/embedded/embedded_diff.h"
#include "diff/text/ranges_test_util.h"

namespace diff::text {
namespace {

using code::Language;
using testing::dump;

// The changed (not Identical) ranges of both sides of a whole diff, on the
// file texts.
struct Changes {
  std::string before, after;
  std::size_t layers = 0;
};

// Parses both texts, diffs them with a default configuration and runs plain_ranges on the outer
// tree, so layer ranges arrive through the same walk as the rest. Each dump is made against its
// own side's file text.
Changes changes_of(Language language, std::string_view before_text, std::string_view after_text) {
  const code::Code before = code::Code::from_string(before_text, language);
  const code::Code after = code::Code::from_string(after_text, language);
  const Diff d = Diff::from_code_with_config(before, after, {});
  const TextDiff ranges = plain_ranges(before, after, *d.ast, d.cache, {});
  // Takes the list by value, so the erasing works on a copy.
  const auto changed = [](std::vector<render_options::RangeMatch> list) {
    std::erase_if(list, [](const auto& m) { return m.operation == render_options::TextOperation::Identical; });
    return list;
  };
  return {dump(changed(ranges.before), before.text), dump(changed(ranges.after), after.text),
          d.ast->embedded.size()};
}

TEST(LayerRanges, LayerRangesLandOnTheirFileBytes) {
  struct Case {
    std::string_view name;
    Language language;
    std::string_view before, after;
    // Rows and columns count from zero in the file, not in the decoded text. In the Python case
    // the changed "1" is decoded byte 10; the string's content starts at column 17 and three
    // two-byte escapes stand before the digit, so it lands at 17 + 10 + 3 = 30.
    std::string_view before_changes, after_changes;
  } cases[] = {
      {"a command added to a shell step", Language::YAML,
       "steps:\n  - run: |\n      make\n      make install\n",
       "steps:\n  - run: |\n      make\n      make check\n      make install\n", "",
       "Insert 3:6-3:16 \"make check\" -> 3:6-3:6\n"},
      {"a value after an interpolation", Language::JavaScript,
       "const a = css`\n  border: ${w}px solid red;\n`;\n",
       "const a = css`\n  border: ${w}px solid blue;\n`;\n",
       "Update 1:23-1:26 \"red\" -> 1:22-1:22\n", "Update 1:23-1:27 \"blue\" -> 1:22-1:22\n"},
      {"YAML behind escapes", Language::Python,
       "DOCUMENTATION = \"a: \\\"x\\\"\\nb: 1\\n\"\n", "DOCUMENTATION = \"a: \\\"x\\\"\\nb: 22\\n\"\n",
       "Update 0:30-0:31 \"1\" -> 0:29-0:29\n", "Update 0:30-0:32 \"22\" -> 0:29-0:29\n"},
      // A whole-line range of a text layer ends before the line feed it
      // covers in the decoded text, here the escape "\n".
      {"a line removed from a text value", Language::JSON, R"({"k": "x\nyy\nz"})", R"({"k": "x\nz"})",
       "Delete 0:10-0:12 \"yy\" -> 0:10-0:10\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Changes found = changes_of(c.language, c.before, c.after);
    // Without a layer the outer tree alone could still yield ranges, so the count is checked as
    // well.
    EXPECT_EQ(found.layers, 1u);
    EXPECT_EQ(found.before, c.before_changes);
    EXPECT_EQ(found.after, c.after_changes);
  }
}

// A layer whose diff paints nothing still stands for its string: the walk
// paints no range over it.
TEST(LayerRanges, AnEmptyLayerStillCoversItsString) {
  const code::Code before = code::Code::from_string(R"({"k": "a b", "n": 1})", Language::JSON);
  const code::Code after = code::Code::from_string(R"({"k": "c d", "n": 2})", Language::JSON);
  const Diff d = Diff::from_code_with_config(before, after, {});
  // Byte 6 is the opening quote of the value; the key string starts at byte 1. Throwing makes the
  // test fail if no such node is found.
  const auto value = [](const TreeNodes& nodes) {
    for (const auto& [id, node] : nodes)
      if (std::string_view(ts_node_type(node)) == "string" && ts_node_start_byte(node) == 6) return id;
    throw std::out_of_range("no value string");
  };
  // A copy, so that *d.ast stays as it was for the comparison below.
  ASTDiff with_layer = *d.ast;
  auto layer = std::make_shared<embedded::EmbeddedDiff>();
  layer->before_code = code::Code::from_string("", Language::Unknown);
  layer->after_code = code::Code::from_string("", Language::Unknown);
  // An empty decoded text has the single offset 0, placed here on the closing quote at byte 10.
  layer->before_map = {10};
  layer->after_map = {10};
  layer->before_node = value(d.cache.before);
  layer->after_node = value(d.cache.after);
  with_layer.embedded = {layer};

  const auto covers_string = [](const std::vector<render_options::RangeMatch>& list) {
    return std::ranges::any_of(list, [](const auto& m) {
      // The value fills columns 6 to 11, end excluded, and the file has one line, so comparing
      // columns is enough to find an overlap.
      return m.operation != render_options::TextOperation::Identical && m.source.start_column < 11 &&
             m.source.end_column > 6;
    });
  };
  const TextDiff plain = plain_ranges(before, after, *d.ast, d.cache, {});
  // Shows that the string is painted without the layer, which gives the two negative checks below
  // their meaning.
  EXPECT_TRUE(covers_string(plain.before));
  const TextDiff layered = plain_ranges(before, after, with_layer, d.cache, {});
  EXPECT_FALSE(covers_string(layered.before)) << dump(layered.before, before.text);
  EXPECT_FALSE(covers_string(layered.after)) << dump(layered.after, after.text);
  // The rest of the file is painted as before.
  EXPECT_NE(dump(layered.before, before.text).find("Update 0:18-0:19 \"1\""), std::string::npos)
      << dump(layered.before, before.text);
}

}  // namespace
}  // namespace diff::text
