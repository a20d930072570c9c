/*
 * Checks the syntax rules that pick a string's language, its host kinds and the class lists, on
 * small sources parsed by `Snippet`. The string under test is found by node kind and, where a
 * source has several, by its place in preorder. The language table first requires that the node is
 * a host string, so an expected "none" speaks of the context and not of the kind.
 */
#include "diff/embedded/detect.h"

#include <gtest/gtest.h>

#include "diff/embedded/embedded_test_util.h"

namespace diff::embedded {
namespace {

using code::Language;
using enum code::Language;
using testing::Snippet;

// Shared by two tests that read `expected` differently: as the language to detect, or merely as a
// yes or no.
struct Case {
  Language host;
  std::string_view source;
  std::string_view kind;
  // Counts from zero among nodes of `kind`. In `{"path": "lib/a.py", "content": "..."}` the
  // strings are key 0, path 1, key 2 and content 3, so 3 picks the value and 2 the key that must
  // give none.
  std::size_t nth;
  std::optional<Language> expected;
};

// Most positive cases have a near miss beside them: `EXAMPLES` against `EXAMPLE`, `script` against
// `description`, a known tag against `tag`, a directive on the first filled line against one after
// other text.
TEST(EmbeddedDetect, LanguageByHost) {
  const Case cases[] = {
      // A sibling naming the file; the key may itself hold escapes.
      {JSON, R"({"path": "lib/a.py", "content": "import os\n"})", "string", 3, Python},
      {JSON, R"({"file\u004eame": "run.sh", "body": "ls"})", "string", 3, ShellScript},
      {JSON, R"({"path": "a.unknownext", "content": "x"})", "string", 3, std::nullopt},
      {JSON, R"({"content": "x", "other": "a.py"})", "string", 1, std::nullopt},
      {JSON, R"({"path": "a.py", "content": "x"})", "string", 2, std::nullopt},  // a key
      {JavaScript, "const a = css`color: red;`;", "template_string", 0, CSS},
      {JavaScript, "const a = styled.div`color: red;`;", "template_string", 0, CSS},
      {JavaScript, "const a = styled(Button)`color: red;`;", "template_string", 0, CSS},
      {JavaScript, "const a = createGlobalStyle`body {}`;", "template_string", 0, CSS},
      {JavaScript, "const a = html`<p>x</p>`;", "template_string", 0, HTML},
      {JavaScript, "const a = tag`<p>x</p>`;", "template_string", 0, std::nullopt},
      {JavaScript, "const a = ` <div></div>\n`;", "template_string", 0, HTML},
      {JavaScript, "const a = '<b>x</b>';", "string", 0, std::nullopt},  // quotes stay
      {JavaScript, "const a = `a < b > c`;", "template_string", 0, std::nullopt},
      {TypeScript, "const a: string = css`color: red;`;", "template_string", 0, CSS},
      {Python, "EXAMPLES = '''\n- name: x\n'''\n", "string", 0, YAML},
      {Python, "DOCUMENTATION = r'''\nmodule: x\n'''\n", "string", 0, YAML},
      {Python, "EXAMPLE = '''\n- name: x\n'''\n", "string", 0, std::nullopt},
      {Python, "f(EXAMPLES='x: 1')\n", "string", 0, std::nullopt},
      {ShellScript, "echo '#include <stdio.h>'\n", "raw_string", 0, C},
      {ShellScript, "echo '\n  \n#  pragma once'\n", "raw_string", 0, C},
      {ShellScript, "echo '# a comment'\n", "raw_string", 0, std::nullopt},
      {ShellScript, "echo 'x\n#define A'\n", "raw_string", 0, std::nullopt},
      {YAML, "steps:\n  - run: |\n      make\n", "block_scalar", 0, ShellScript},
      {YAML, "job:\n  script: >\n    make\n", "block_scalar", 0, ShellScript},
      {YAML, "job:\n  description: |\n    make\n", "block_scalar", 0, std::nullopt},
      {CSharp, "var s = \"\"\"\n  <p></p>\n  \"\"\";\n", "raw_string_literal", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    const Snippet s(c.host, c.source);
    const TSNode node = s.node(c.kind, c.nth);
    // Stops at a wrong kind, since `detect` does not check it and would otherwise give a "none"
    // that proves nothing.
    ASSERT_TRUE(is_host_string(c.host, node)) << c.source;
    EXPECT_EQ(detect(c.host, node, s.code.text), c.expected) << c.source;
  }
}

// The language in `expected` is not compared here; being set is what marks a host kind. The C#
// case shows that an ordinary quoted string is refused where a raw one would pass.
TEST(EmbeddedDetect, HostStringsByLanguage) {
  const Case cases[] = {
      {JavaScript, "f('a', `b`);", "string", 0, JavaScript},
      {JavaScript, "f('a', `b`);", "template_string", 0, JavaScript},
      {ShellScript, "echo \"a\" 'b'\n", "string", 0, ShellScript},
      {ShellScript, "echo \"a\" 'b'\n", "raw_string", 0, ShellScript},
      {CSharp, "var s = \"a\";\n", "string_literal", 0, std::nullopt},
      {Go, "var s = `a`\n", "raw_string_literal", 0, std::nullopt},
      {YAML, "a: b\n", "plain_scalar", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    const Snippet s(c.host, c.source);
    EXPECT_EQ(is_host_string(c.host, s.node(c.kind, c.nth)), c.expected.has_value()) << c.source;
  }
}

// Covers both attribute shapes and the helper calls. `x.cn('btn')` is refused because the callee
// is compared whole, and `id` because only `class` and `className` count. The Python case calls a
// known helper name but fails on the host language before the tree is looked at.
TEST(EmbeddedDetect, ClassLists) {
  struct ClassCase {
    Language host;
    std::string_view source;
    std::string_view kind;
    bool expected;
  } cases[] = {
      {TSX, "const a = <a className=\"btn primary\" />;", "string", true},
      {TSX, "const a = <a class={`btn ${x}`} />;", "template_string", true},
      {TSX, "const a = <a id=\"btn primary\" />;", "string", false},
      {JavaScript, "cn('btn', 'primary');", "string", true},
      {JavaScript, "twMerge(`btn`);", "template_string", true},
      {JavaScript, "x.cn('btn');", "string", false},
      {JavaScript, "join('btn primary');", "string", false},
      {Python, "cn('btn primary')\n", "string", false},
  };
  for (const ClassCase& c : cases) {
    const Snippet s(c.host, c.source);
    // The first node of the kind is taken, so in `cn('btn', 'primary')` it is `btn` that gets
    // judged.
    EXPECT_EQ(is_class_list(c.host, s.node(c.kind), s.code.text), c.expected) << c.source;
  }
}

}  // namespace
}  // namespace diff::embedded
