/*
 * Checks `decode` on small parsed sources: first the decoded text for the host languages, then
 * nodes that are no host string, then the byte map. `Snippet` parses a source and picks the node
 * by kind, and it must outlive that node, which points into its tree. The text handed to `decode`
 * is the one the tree was parsed from, so that node offsets fit it.
 */
#include "diff/embedded/decode.h"

#include <gtest/gtest.h>

#include "diff/embedded/embedded_test_util.h"

namespace diff::embedded {
namespace {

using code::Language;
using enum code::Language;
using testing::Snippet;

// An empty `expected` means that `decode` must refuse the literal as a whole, not that it yields
// empty text.
struct Case {
  Language host;
  std::string_view source;
  std::string_view kind;
  std::optional<std::string_view> expected;
};

// Keeps the length of a literal with a NUL byte inside. Converted from a plain pointer, the
// expected text for the JavaScript `\0` case would end at that byte.
std::string_view operator""_sv(const char* s, std::size_t n) { return {s, n}; }

// A bad escape sinks a JSON literal, while Python, shell and JavaScript keep it as written, so
// `\q` stays two bytes. Interpolations become underscores of their source length: `{name}` gives
// six.
TEST(EmbeddedDecode, TextByHost) {
  // In C# the closing line sets the indentation to drop. With four spaces there, a line indented
  // by six keeps two, and one indented by three just loses its three.
  const Case cases[] = {
      {JSON, R"(["a\"b\\c\/d\n\tz"])", "string", "a\"b\\c/d\n\tz"},
      {JSON, R"(["\u00e9\uD83D\uDE00"])", "string", "\u00e9\U0001F600"},
      {JSON, R"(["\uD800x"])", "string", std::nullopt},  // lone high surrogate
      {JSON, R"(["\uDE00\uD83D"])", "string", std::nullopt},  // reversed pair
      {JSON, R"(["\q"])", "string", std::nullopt},
      {Python, R"(x = "a\tb\x41\u00e9\101\N{DASH}\q")", "string", "a\tbA\u00e9A\\N{DASH}\\q"},
      {Python, R"(x = "\ud800")", "string", "\\ud800"},  // no character
      {Python, R"(x = r"a\nb{c}")", "string", "a\\nb{c}"},
      {Python, R"(x = rf"a\n{b}")", "string", "a\\n___"},
      {Python, R"(x = b"abc")", "string", std::nullopt},
      {Python, R"(x = Rb"abc")", "string", std::nullopt},
      {Python, R"(x = f"a{name}b{{c}}")", "string", "a______b{c}"},
      {Python, "x = \"a\\\nb\"", "string", "ab"},
      {Python, "x = '''\nk: v\n'''", "string", "\nk: v\n"},
      {ShellScript, R"~(echo "a $x \$ b \" \\ \q ${y}-$(z)")~", "string", R"~(a __ $ b " \ \q ____-____)~"},
      {ShellScript, "echo \"a\\\nb\"", "string", "ab"},
      {ShellScript, R"(echo 'a\nb $x')", "raw_string", R"(a\nb $x)"},
      {YAML, "run: |\n    make \"${{ x }}\"\n\n      echo ${{ y\n    done\n", "block_scalar",
       "make \"________\"\n\n  echo ${{ y\ndone"},
      {YAML, "run: |\n  \n", "block_scalar", std::nullopt},  // nothing but blanks
      {JavaScript, R"(f(`a\`b${x}\n\u0041\$`))", "template_string", "a`b____\n\\u0041$"},
      {JavaScript, "f('a\\'b\\x41\\u{1F600}\\u0042\\0\\q\\\nc\\\"\\\\');", "string",
       "a'bA\U0001F600B\0\\qc\"\\"_sv},
      {JavaScript, R"(f('\u{110000}\uD800'))", "string", R"(\u{110000}\uD800)"},  // no character
      {CSharp, "var s = \"\"\"\n    hello\n      world\n   x\n    \"\"\";", "raw_string_literal",
       "hello\n  world\nx"},
      {CSharp, "var s = \"\"\"one\"\"\";", "raw_string_literal", "one"},
      {CSharp, "var s = \"\"\"\n  a\n  x\"\"\";", "raw_string_literal", std::nullopt},  // text on the closing line
      {CSharp, "var s = \"\"\"\n  \"\"\";", "raw_string_literal", std::nullopt},  // one line feed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const Snippet s(c.host, c.source);
    const auto decoded = decode(c.host, s.node(c.kind), s.code.text);
    // Must stop the test on a mismatch, as the lines below dereference both optionals.
    ASSERT_EQ(decoded.has_value(), c.expected.has_value()) << c.source;
    if (!decoded) continue;
    EXPECT_EQ(decoded->text, *c.expected) << c.source;
    EXPECT_EQ(decoded->map.size(), decoded->text.size() + 1) << c.source;
  }
}

TEST(EmbeddedDecode, NoHostStringNoText) {
  // The same number node is refused for two reasons: JavaScript has host strings but not of this
  // kind, and Go has none.
  const Snippet s(JavaScript, "f(1);");
  EXPECT_FALSE(decode(JavaScript, s.node("number"), s.code.text));
  EXPECT_FALSE(decode(Go, s.node("number"), s.code.text));
}

// Each decoded byte maps to the byte it came from, an escape's bytes to
// its backslash, and the last entry to where the content ends.
TEST(EmbeddedDecode, ByteMapPointsIntoTheFile) {
  struct MapCase {
    Language host;
    std::string_view source;
    std::string_view kind;
    std::vector<std::size_t> map;
  } cases[] = {
      {JSON, R"(["a\nb\u00e9"])", "string", {2, 3, 5, 6, 6, 12}},
      {Python, R"(x = f"{a}b")", "string", {6, 7, 8, 9, 10}},
      {ShellScript, R"(echo "\$x")", "string", {6, 8, 9}},
      // Indentation dropped; the final line feed dropped, the end at it.
      {YAML, "run: |\n  ab\n  c\n", "block_scalar", {9, 10, 11, 14, 15}},
      {JavaScript, R"(f(`a\tb`))", "template_string", {3, 4, 6, 7}},
      {CSharp, "var s = \"\"\"\n  ab\n  \"\"\";", "raw_string_literal", {14, 15, 16}},
  };
  for (const MapCase& c : cases) {
    const Snippet s(c.host, c.source);
    const auto decoded = decode(c.host, s.node(c.kind), s.code.text);
    ASSERT_TRUE(decoded) << c.source;
    EXPECT_EQ(decoded->map, c.map) << c.source;
  }
}

}  // namespace
}  // namespace diff::embedded
