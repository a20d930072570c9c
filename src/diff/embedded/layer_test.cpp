/*
 * Checks how a pair of strings ends up compared: as code, as a class list, as text, or not at all.
 * Each case parses two versions of a source, picks the same string in both and passes them to
 * `pair_at`, whose result is compared by language and class flag. Further checks hold for every
 * layer found: maps fit their texts, and the nested diff is empty.
 */
#include "diff/embedded/layer.h"

#include <gtest/gtest.h>

#include "diff/embedded/embedded_test_util.h"

namespace diff::embedded {
namespace {

using code::Language;
using enum code::Language;
using testing::Snippet;

struct Expected {
  // `Unknown` with `class_list` false stands for a plain text layer.
  Language language;
  bool class_list;
};

struct Case {
  std::string_view name;
  Language host;
  std::string_view before, after;
  std::string_view kind;
  std::optional<Expected> expected;  // none: no layer
};

// Similar cases differ in one condition: the same two strings give a layer under `className` but
// none in `join`, and a one-line value needs a second changed place.
TEST(EmbeddedLayer, PairAtChoosesHowToCompare) {
  const Case cases[] = {
      {"a class changed in a className attribute", TSX, "x = <a className=\"btn big\" />;",
       "x = <a className=\"btn small\" />;", "string", Expected{Unknown, true}},
      {"the same strings passed to another function", JavaScript, "join('btn big');",
       "join('btn small');", "string", std::nullopt},
      {"one changed word of a one-line value", JSON, R"({"msg": "the quick fox"})",
       R"({"msg": "the slow fox"})", "string", std::nullopt},
      {"two changed places of a one-line value", JSON, R"({"msg": "the quick brown fox"})",
       R"({"msg": "a quick brown cat"})", "string", Expected{Unknown, false}},
      {"a value of several lines", JSON, R"({"msg": "a\nb"})", R"({"msg": "a\nc"})", "string",
       Expected{Unknown, false}},
      {"a named file body", JSON, R"({"path": "a.py", "body": "x = 1\n"})",
       R"({"path": "a.py", "body": "x = 2\n"})", "string", Expected{Python, false}},
      {"YAML documentation with a syntax error falls back to text", Python,
       "DOCUMENTATION = '''\nmodule: x\n'''\n", "DOCUMENTATION = '''\nmodule: [x\n'''\n", "string",
       Expected{Unknown, false}},
      {"a shell step", YAML, "run: |\n  make\n", "run: |\n  make\n  make check\n", "block_scalar",
       Expected{ShellScript, false}},
      {"a Python byte string", Python, "x = b'a b c'\n", "x = b'd e f'\n", "string", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Snippet before(c.host, c.before), after(c.host, c.after);
    // The value of a JSON pair is its last string.
    const std::size_t nth = c.host == JSON ? std::count(c.before.begin(), c.before.end(), ':') * 2 - 1 : 0;
    // JSON strings alternate between key and value, so twice the colons less one is the last
    // value: two pairs give 2 * 2 - 1 = 3. This holds only while no string in `before` contains a
    // colon. Other hosts use their first string.
    const auto found = pair_at(c.host, before.node(c.kind, nth), after.node(c.kind, nth), before.code, after.code);
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (!found) continue;
    EXPECT_EQ(found->language, c.expected->language);
    EXPECT_EQ(found->class_list, c.expected->class_list);
    // A tree exists exactly when the layer has a language; class lists and text carry only their
    // text.
    EXPECT_EQ(bool(found->before_code.tree), c.expected->language != Unknown);
    EXPECT_EQ(found->before_map.size(), found->before_code.text.size() + 1);
    EXPECT_EQ(found->after_map.size(), found->after_code.text.size() + 1);
    // `pair_at` only builds the layer, so there must be no mappings yet.
    EXPECT_TRUE(found->diff.mappings.empty());
  }
}

// Takes the refusals one by one: empty, blank, a syntax error, and a language without a tree. The
// last uses text that parses as Python, so only the language can be the cause.
TEST(EmbeddedLayer, ParsedCleanly) {
  EXPECT_FALSE(parsed_cleanly("", Python));
  EXPECT_FALSE(parsed_cleanly(" \n\t", Python));
  EXPECT_FALSE(parsed_cleanly("def (:\n", Python));
  EXPECT_FALSE(parsed_cleanly("x = 1\n", Unknown));  // no tree
  const auto code = parsed_cleanly("x = 1\n", Python);
  ASSERT_TRUE(code);
  EXPECT_EQ(code->text, "x = 1\n");
  EXPECT_TRUE(code->tree);
}

}  // namespace
}  // namespace diff::embedded
