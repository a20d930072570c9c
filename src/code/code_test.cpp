/*
 * Checks the way from bytes to a tree: decoding by mark, the errors of reading a file, which
 * parses are kept, and the limits on nodes, steps and time. Tables of small inputs cover decoding
 * and rejection, while generated JSON arrays reach exact node counts. Some tests parse again into
 * the same Code, to show what happens to the tree it already holds.
 */
#include "code/code.h"
#include "testing/temp_dir.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace code {
namespace {

using namespace std::string_literals;

const std::string kBom = "\xEF\xBB\xBF";

TEST(DecodeText, ByByteOrderMark) {
  struct Case {
    std::string bytes;
    std::optional<std::string> text;
  };
  // Literals with zero bytes need the `s` suffix: built from a plain pointer, the string would end
  // at the first zero.
  const Case cases[] = {
      {"", ""s},
      {"plain", "plain"s},
      {kBom + "x", kBom + "x"},
      {"\xFF\xFE\x41\x00"s, kBom + "A"},              // UTF-16LE, not UTF-32LE
      {"\xFE\xFF\x00\x41"s, kBom + "A"},              // UTF-16BE
      {"\xFE\xFF"s, kBom},                            // the mark alone
      {"\xFF\xFE\x3D\xD8\x00\xDE"s, kBom + "\xF0\x9F\x98\x80"},  // surrogate pair
      {"\xFF\xFE\x41"s, std::nullopt},                // odd length
      {"\xFF\xFE\x00\xDC"s, std::nullopt},            // lone low surrogate
      {"\xFF\xFE\x3D\xD8"s, std::nullopt},            // high surrogate last
      {"\xFF\xFE\x3D\xD8\x41\x00"s, std::nullopt},    // high surrogate, then no low one
      {"\xFF\xFE\x00\x00\x41\x00\x00\x00"s, kBom + "A"},  // UTF-32LE wins over UTF-16LE
      {"\x00\x00\xFE\xFF\x00\x01\xF6\x00"s, kBom + "\xF0\x9F\x98\x80"},
      {"\x00\x00\xFE\xFF\x00\x00\x00"s, std::nullopt},      // not a multiple of 4
      {"\xFF\xFE\x00\x00\x00\xD8\x00\x00"s, std::nullopt},  // surrogate value
      {"\xFF\xFE\x00\x00\x00\x00\x11\x00"s, std::nullopt},  // above 10FFFF
      {"caf\xC3\xA9", "caf\xC3\xA9"s},
      {"\xC3\x28", std::nullopt},
      {"\xC0\xAF", std::nullopt},          // overlong
      {"\xED\xA0\x80", std::nullopt},      // encoded surrogate
      {"\xF4\x90\x80\x80", std::nullopt},  // above 10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(decode_text(c.bytes), c.text) << testing::PrintToString(c.bytes);
}

// The name depends on the mark alone, so bytes that would not decode still get one. FF FE 00 is
// one byte short of the UTF-32LE mark and counts as UTF-16LE.
TEST(DecodeText, EncodingNames) {
  EXPECT_EQ(encoding_name("\x00\x00\xFE\xFF"s), "UTF-32BE");
  EXPECT_EQ(encoding_name("\xFF\xFE\x00\x00"s), "UTF-32LE");
  EXPECT_EQ(encoding_name("\xFF\xFE\x00"s), "UTF-16LE");
  EXPECT_EQ(encoding_name("\xFE\xFF"s), "UTF-16BE");
  EXPECT_EQ(encoding_name("\xFF"s), "UTF-8");
  EXPECT_EQ(encoding_name(""), "UTF-8");
}

class ReadText : public testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& bytes) { return tmp_.write(name, bytes); }
  test_support::TempDir tmp_;
  // Refers into `tmp_`, so it must stay declared after it: members are initialised in the order of
  // declaration.
  const std::filesystem::path& dir_ = tmp_.path();
};

TEST_F(ReadText, Errors) {
  std::string missing = (dir_ / "missing.c").string();
  auto r = read_text(missing);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "Failed to read file " + missing + ": No such file or directory");
  EXPECT_EQ(r.error().os_errno(), ENOENT);

  auto dir = read_text(dir_.string());
  ASSERT_FALSE(dir);
  EXPECT_EQ(dir.error().os_errno(), EISDIR);

  // Three bytes: the mark is recognised, but the odd length cannot be split into two-byte units,
  // so the message names UTF-16BE.
  std::string odd = write("odd.txt", "\xFE\xFF\x00"s);
  EXPECT_EQ(read_text(odd).error().message(), "Failed to read file " + odd + ": not valid UTF-16BE text");
  std::string bad = write("bad.py", "x = '\xFF'\n");
  EXPECT_EQ(read_text(bad).error().message(), "Failed to read file " + bad + ": not valid UTF-8 text");
  // Code::from_file hands the same error back.
  EXPECT_EQ(Code::from_file(bad).error().message(), "Failed to read file " + bad + ": not valid UTF-8 text");
}

TEST_F(ReadText, FromFileKeepsPathLanguageAndMark) {
  // An empty file is a success with empty text, and its language is still found.
  std::string empty = write("empty.rs", "");
  auto e = Code::from_file(empty);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->text, "");
  EXPECT_EQ(e->metadata.path, empty);
  EXPECT_EQ(e->language(), Language::Rust);

  std::string bom = write("bom.json", kBom + "{\"a\": 1}\n");
  auto b = Code::from_file(bom);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->text, kBom + "{\"a\": 1}\n");
  EXPECT_TRUE(b->tree);
  EXPECT_TRUE(b->metadata.ast);

  // Line endings are not normalised; byte positions in the tree therefore match the file's own
  // text.
  std::string crlf = write("crlf.py", "x = 1\r\ny = 2\r\n");
  auto c = Code::from_file(crlf);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->text, "x = 1\r\ny = 2\r\n");
  ASSERT_TRUE(c->tree);
  EXPECT_FALSE(ts_node_has_error(c->tree.root_node()));

  // No language is found for this name and content, so there is no grammar and no tree, yet
  // loading succeeds.
  std::string cfg = write("app.config", "[section]\n");
  EXPECT_EQ(Code::from_file(cfg)->language(), Language::Unknown);
  EXPECT_FALSE(Code::from_file(cfg)->tree);
}

TEST(Parse, WhichTreesSurvive) {
  struct Case {
    Language language;
    std::string text;
    bool tree;
  };
  const Case cases[] = {
      {Language::Python, "def f(:\n  pass\n", true},  // error nodes are kept
      {Language::Python, "", true},
      {Language::SQL, "SELECT a FROM t;", true},
      {Language::SQL, "SELEC x FRM;", false},  // errors discard SQL and Vue trees
      {Language::Vue, "<template><p>{{ x }}</p></template>\n", true},
      {Language::Vue, "</template>", false},
      {Language::Vimscript, "let x = 1\n", false},  // no grammar: line diff
      {Language::MarkDown, "# x\n", false},
      {Language::Unknown, "x", false},
      {Language::JSON, kBom + "\n [1]\n", true},
  };
  for (const Case& c : cases) {
    Code code = Code::from_string(c.text, c.language);
    EXPECT_EQ(bool(code.tree), c.tree) << to_string(c.language) << ": " << c.text;
    // Metadata is there exactly when a tree is, since compute_metadata returns at once without
    // one.
    EXPECT_EQ(code.metadata.ast.has_value(), c.tree);
    EXPECT_EQ(code.metadata.language, c.language);
    EXPECT_FALSE(code.metadata.path);
    // Leaving metadata out must not change which trees are kept.
    Code only = Code::parse_only(c.text, c.language);
    EXPECT_EQ(bool(only.tree), c.tree);
    EXPECT_FALSE(only.metadata.ast);
  }
}

TEST(Parse, RootMustCoverTheText) {
  auto root_of = [](const Code& code) { return code.tree.root_node(); };
  // One tree is checked against many texts: the root's range stays 3..6 and only the bytes around
  // and under it change.
  Code padded = Code::parse_only("   [1]", Language::JSON);  // root spans 3..6
  ASSERT_TRUE(padded.tree);
  ASSERT_EQ(ts_node_start_byte(root_of(padded)), 3u);
  ASSERT_EQ(ts_node_end_byte(root_of(padded)), 6u);
  // The mark is three bytes long, so it can stand in for the three spaces before the array. In the
  // case with C3 A9, offset 6 is the second byte of that character.
  const std::pair<std::string, bool> cases[] = {
      {"   [1]   ", true},
      {kBom + "[1]" + kBom + "  ", true},  // marks, then whitespace, on both sides
      {"\n\t [1]\r\n ", true},
      {"abc[1]   ", false},
      {"   [1]  x", false},
      {"   [1" "\xC3\xA9" "  ", false},  // the end falls inside a character
      {"   [1]", true},
      {"   [1", false},  // text shorter than the root
  };
  for (const auto& [text, covers] : cases)
    EXPECT_EQ(root_covers_text(root_of(padded), text), covers) << testing::PrintToString(text);
}

TEST(Parse, ChildrenIncludeAnonymousNodesInOrder) {
  Code code = Code::parse_only("[1,\"a\"]", Language::JSON);
  ASSERT_TRUE(code.tree);
  // The root is the document; its first child is the array.
  const TSNode array = ts_node_child(code.tree.root_node(), 0);
  std::vector<std::string> kinds;
  for (TSNode child : children_of(array)) kinds.emplace_back(ts_node_type(child));
  EXPECT_EQ(kinds, (std::vector<std::string>{"[", "number", ",", "string", "]"}));
  // Child 1 is the number, after the opening bracket; it is a leaf and gives an empty list.
  const TSNode one = ts_node_child(array, 1);
  EXPECT_TRUE(children_of(one).empty());
}

// A JSON array of k numbers has 2k + 3 nodes; a string element after them adds 5.
std::string json_array(std::size_t numbers, bool with_string) {
  // The 2k + 3 are the document, the array, two brackets, k numbers and k - 1 commas. The string
  // brings a comma, its own node, two quotes and its content.
  std::string text = "[";
  for (std::size_t i = 0; i < numbers; ++i) text += i ? ",1" : "1";
  if (with_string) text += ",\"s\"";
  return text + "]";
}

TEST(Parse, NodeCeiling) {
  // 2 * 149996 + 3 + 5 is exactly 300000, which is still accepted. Numbers alone give an odd
  // count, so the string is needed to land on the ceiling.
  Code at = Code::parse_only(json_array(149996, true), Language::JSON);
  ASSERT_TRUE(at.tree);
  EXPECT_EQ(ts_node_descendant_count(at.tree.root_node()), kMaxTreeNodes);
  // 2 * 149999 + 3 = 300001, one node too many.
  Code above = Code::parse_only(json_array(149999, false), Language::JSON);
  EXPECT_FALSE(above.tree);
  // The same text one node smaller keeps its tree.
  Code below = Code::parse_only(json_array(149998, false), Language::JSON);
  ASSERT_TRUE(below.tree);
  EXPECT_EQ(ts_node_descendant_count(below.tree.root_node()), kMaxTreeNodes - 1);
}

TEST(Parse, StopsAtItsBudget) {
  using namespace std::chrono_literals;
  const std::string text = json_array(20000, true);
  // One parser serves all the cases, so state left by a stopped parse would reach the next one.
  TSParser* parser = ts_parser_new();
  Code code = Code::parse_only(text, Language::JSON);
  ASSERT_TRUE(code.tree);
  struct Case {
    const char* what;
    ParseBudget budget;
    bool tree;
  } cases[] = {
      {"enough", {1u << 24, 60s}, true},
      {"too few steps", {1000, 60s}, false},
      {"no time", {1u << 24, 0s}, false},
  };
  for (const auto& c : cases) {
    // The code already holds a tree from the parse before, so an empty one here shows that
    // stopping clears it.
    code.parse(parser, c.budget);
    EXPECT_EQ(static_cast<bool>(code.tree), c.tree) << c.what;
  }
  // A stopped parse leaves nothing behind for the next one to resume.
  code.parse(parser, cases[0].budget);
  ASSERT_TRUE(code.tree);
  // Ending at the last byte shows that the parse began anew and took in the whole text.
  EXPECT_EQ(ts_node_end_byte(code.tree.root_node()), text.size());
  ts_parser_delete(parser);
}

TEST(Parse, BudgetCoversTheNodeCeilingAndGrowsWithTheText) {
  const ParseBudget small = parse_budget(0), large = parse_budget(10 << 20);
  // The budget is 20 steps a node, 6,000,000 in all, against the 1,200,000 asked for here.
  EXPECT_GE(small.operations, std::uint64_t{kMaxTreeNodes} * 4);
  EXPECT_EQ(small.operations, large.operations);
  EXPECT_GE(small.time, std::chrono::seconds(1));
  // Time grows at a few times a normal parse's cost (HTML and XML, the
  // slowest, take about 0.13 us a byte): a hostile 10 MiB text is given up
  // within seconds, not the minutes a fixed rate of 10 us a byte allowed.
  const auto extra = large.time - small.time;
  EXPECT_GE(extra, std::chrono::nanoseconds(std::uint64_t{10} << 20) * 3 / 10);
  // At 500 ns a byte, 10 MiB adds about 5.24 s.
  EXPECT_LE(extra, std::chrono::seconds(10));
}

TEST(Parse, ReparseReplacesTheTree) {
  Code code = Code::parse_only("[1]", Language::JSON);
  ASSERT_TRUE(code.tree);
  TSParser* parser = ts_parser_new();
  // Changing the text does not touch the tree; it describes the old text until parse is called.
  code.text = "[1, 2]";
  code.parse(parser);
  ASSERT_TRUE(code.tree);
  // The old tree ended at byte 3, so 6 can only come from the new text.
  EXPECT_EQ(ts_node_end_byte(code.tree.root_node()), 6u);
  code.metadata.language = Language::Dart;  // no grammar: the tree stays as it is
  code.parse(parser);
  EXPECT_TRUE(code.tree);
  ts_parser_delete(parser);
}

}  // namespace
}  // namespace code
