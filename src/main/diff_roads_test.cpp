// The program's text, JSON and git external-diff roads, end to end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "main/program_test_util.h"
#include "testing/test_repo.h"
#include "testing/temp_dir.h"

namespace {

using review::testing::GitSandbox;
using test_support::TempDir;
using review::testing::write_file;

using veltrane::program_test::program;

// No colour and no width from the caller's terminal, so outputs are fixed.
const veltrane::program_test::Env kPlain = {{"COLUMNS", std::nullopt}, {"NO_COLOR", "1"}};

// The caller's entries go after the fixed ones, so a test can set a variable that kPlain clears.
// The COLUMNS=160 case depends on the later entry taking effect.
veltrane::program_test::Env plain(const veltrane::program_test::Env& env = {}) {
  veltrane::program_test::Env all = kPlain;
  all.insert(all.end(), env.begin(), env.end());
  return all;
}

// Shares the name of the namespace it calls into, and adds only the fixed environment.
veltrane::program_test::Ran veltrane(std::vector<std::string> args, const veltrane::program_test::Env& env = {}) {
  return veltrane::program_test::veltrane(std::move(args), plain(env));
}

// For commands other than veltrane itself, above all git, which needs the repository as its
// working directory.
veltrane::program_test::Ran run(std::vector<std::string> argv, const veltrane::program_test::Env& env = {},
                           const std::string& cwd = "") {
  return veltrane::program_test::run(std::move(argv), plain(env), cwd);
}

// Files live in a directory made for each test; file() returns the full path, which the program
// repeats in its output and the tests therefore splice into the expected text.
class DiffRoads : public ::testing::Test {
 protected:
  std::string file(const std::string& name, const std::string& text) {
    const auto path = dir.path() / name;
    write_file(path, text);
    return path.string();
  }
  TempDir dir;
};

constexpr const char* kBefore = "fn main() {\n    let x = 1;\n    println!(\"{}\", x);\n}\n";
constexpr const char* kAfter = "fn main() {\n    let x = 2;\n    println!(\"{}\", x);\n    foo();\n}\n";

// The hunks are not compared in full; the test fixes the start of the document, its end and the
// presence of an insert.
TEST_F(DiffRoads, JsonDocumentOfATextPair) {
  const auto a = file("a.rs", kBefore);
  const auto b = file("b.rs", kAfter);
  const auto out = veltrane({a, b, "--mode", "json"});
  EXPECT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.err, "");
  ASSERT_TRUE(out.out.starts_with("{\n  \"before\": {\n    \"path\": \"" + a + "\",\n    \"language\": \"Rust\",\n"))
      << out.out;
  const std::size_t after = out.out.find("\n  \"after\": {\n    \"path\": \"" + b + "\",\n");
  const std::size_t residual = out.out.find("\n  \"large_residual\": false\n}\n");
  EXPECT_NE(after, std::string::npos);
  // Checks that the residual key closes the document: its position plus its length must equal the
  // whole size. If find() failed, npos would wrap around to a small number and the comparison
  // would fail too.
  EXPECT_EQ(residual + std::string("\n  \"large_residual\": false\n}\n").size(), out.out.size());
  EXPECT_NE(out.out.find("\"operation\": \"insert\""), std::string::npos);
  // The exit status works in JSON mode as well: 1 for the differing pair, 0 for a file against
  // itself.
  EXPECT_EQ(veltrane({a, b, "--mode", "json", "--exit-code"}).status, 1);
  EXPECT_EQ(veltrane({a, a, "--mode", "json", "--exit-code"}).status, 0);
}

// The shell step of a workflow is diffed as shell: the unchanged command
// stays unpainted, and the changed word behind an expression is painted on
// its own columns of the file.
TEST_F(DiffRoads, CodeInAStringIsPaintedAtItsFileColumns) {
  const auto a = file("a.yaml", "steps:\n  - run: |\n      echo \"${{ matrix.os }}\" 1\n      make\n");
  const auto b = file("b.yaml", "steps:\n  - run: |\n      echo \"${{ matrix.os }}\" 2\n      make\n      make check\n");
  const auto out = veltrane({a, b, "--headless", "--color", "always"});
  EXPECT_EQ(out.status, 0) << out.err;
  // Only the digit is wrapped in a colour. The expression before it has no escapes, and six of the
  // leading spaces are the file's own indentation, so the paint sits at the right column of the
  // YAML file and not of the extracted command.
  EXPECT_NE(out.out.find("       echo \"${{ matrix.os }}\" \x1b[33m1\x1b[0m\n"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find("       echo \"${{ matrix.os }}\" \x1b[33m2\x1b[0m\n"), std::string::npos) << out.out;
  // A reset comes right before the spaces and no escape follows up to the newline, so "make"
  // itself is unpainted.
  EXPECT_NE(out.out.find("\x1b[0m         make\n"), std::string::npos) << out.out;
  // A wholly new line is painted from its first column, indentation included.
  EXPECT_NE(out.out.find("\x1b[32m      make check\x1b[0m\n"), std::string::npos) << out.out;
}

// Both documents are compared in full, which also fixes what is absent: the equal pair has a
// summary and no "binary" key, the binary pair the reverse.
TEST_F(DiffRoads, JsonOfIdenticalAndBinaryPairs) {
  const auto a = file("same.txt", "one\ntwo\n");
  const auto same = veltrane({a, a, "--mode", "json"});
  EXPECT_EQ(same.out,
            "{\n  \"before\": {\n    \"path\": \"" + a + "\",\n    \"language\": null,\n    \"hunks\": []\n  },\n"
            "  \"after\": {\n    \"path\": \"" + a + "\",\n    \"language\": null,\n    \"hunks\": []\n  },\n"
            "  \"large_residual\": false,\n  \"summary\": \"no_changes\"\n}\n");
  // These bytes are not valid UTF-8, and one such side is enough to make the pair binary, since
  // the other is plain text.
  const auto bin = file("x.bin", "\xFF\xFE\xFD");
  const auto binary = veltrane({bin, a, "--mode", "json", "--exit-code"});
  EXPECT_EQ(binary.status, 1);
  EXPECT_EQ(binary.out,
            "{\n  \"before\": {\n    \"path\": \"" + bin + "\",\n    \"language\": null,\n    \"hunks\": []\n  },\n"
            "  \"after\": {\n    \"path\": \"" + a + "\",\n    \"language\": null,\n    \"hunks\": []\n  },\n"
            "  \"large_residual\": false,\n  \"binary\": true\n}\n");
  // A path that JSON cannot carry is an error, with nothing on stdout.
  const auto bad = file("caf\xE9.txt", "one\n");
  const auto refused = veltrane({bad, a, "--mode", "json"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "veltrane: path contains invalid UTF-8 characters\n");
}

TEST_F(DiffRoads, SideBySideAndItsFallback) {
  // Plain text: lines are diffed by the line diff, whose result is fixed.
  const auto a = file("a.txt", kBefore);
  const auto b = file("b.txt", kAfter);
  const auto wide = veltrane({a, b, "--headless", "--layout", "side-by-side", "--width", "160"});
  EXPECT_EQ(wide.status, 0) << wide.err;
  EXPECT_NE(wide.out.find("2  ~     let x = 1;"), std::string::npos) << wide.out;
  // Cuts out the one output row that holds the before line, so the next check proves that the
  // changed line stands beside it and not somewhere further down.
  const std::size_t row = wide.out.find("2  ~     let x = 1;");
  const std::size_t end = wide.out.find('\n', row);
  EXPECT_NE(wide.out.substr(row, end - row).find("│ 2  ~     let x = 2;"), std::string::npos) << wide.out;
  // Thirty columns are too few for two sides, so the output falls back to the stacked form with
  // its "===" headings.
  const auto narrow = veltrane({a, b, "--headless", "--layout", "side-by-side", "--width", "30"});
  EXPECT_TRUE(narrow.out.starts_with("=== before: " + a + " ===\n")) << narrow.out;
  // COLUMNS stands in for --width.
  const auto columns = veltrane({a, b, "--headless", "--layout", "side-by-side"}, {{"COLUMNS", "160"}});
  EXPECT_EQ(columns.out, wide.out);
}

TEST_F(DiffRoads, SideBySideExitStatusFollowsTheBytes) {
  const auto a = file("a.txt", kBefore);
  // Equal files still print their text after the notice, yet the status is 0.
  const auto same = veltrane({a, a, "--headless", "--layout", "side-by-side", "--width", "100", "--exit-code"});
  EXPECT_EQ(same.status, 0);
  EXPECT_TRUE(same.out.starts_with("No changes - files are identical\n\n── before: ")) << same.out;
  // A byte-order mark decodes to text that shows alike, but the bytes differ.
  const auto bom = file("bom.rs", std::string("\xEF\xBB\xBF") + kBefore);
  // The status must come from comparing bytes. Had it come from the decoded lines, the byte-order
  // mark would be lost and this pair would count as equal.
  const auto marked = veltrane({a, bom, "--headless", "--layout", "auto", "--width", "200", "--exit-code"});
  EXPECT_EQ(marked.status, 1);
}

// The variable lists the versions the reader accepts. "V2, V1" contains V1 and turns the records
// on, while the lower-case "v1" at the end does not.
TEST_F(DiffRoads, AnnotationRecordsWhenNegotiated) {
  const auto a = file("a.txt", kBefore);
  const auto b = file("b.txt", kAfter);
  const auto out = veltrane({a, b, "--headless", "--layout", "side-by-side", "--width", "100"},
                            {{"OSC1717", "V2, V1"}});
  EXPECT_EQ(out.status, 0) << out.err;
  // The file record names the after path, even where the before heading follows it.
  const std::string f = "\x1b]1717;1;f;;;" + b + "\x1b\\";
  ASSERT_TRUE(out.out.starts_with("\x1b]1717;1\x1b\\" + f + "── before: ")) << out.out;
  // Line 2 changed; line 4 of the after side is new.
  EXPECT_NE(out.out.find("\x1b]1717;1;d;2;2;" + b + "\x1b\\2  ~"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find("\x1b]1717;1;a;4;;" + b + "\x1b\\ 4  +"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find("\x1b]1717;1;c;5;;" + b + "\x1b\\4    }"), std::string::npos) << out.out;
  // Outside the records nothing is an escape.
  std::string rest = out.out;
  // Strips the records one by one, from each opening escape through its two-byte terminator. For
  // the bare header the terminator starts at offset 8, so 8 + 2 - 0 = 10 bytes go. The assertion
  // keeps a record without an end from reaching erase() with npos.
  for (std::size_t at; (at = rest.find("\x1b]1717;1")) != std::string::npos;) {
    const std::size_t stop = rest.find("\x1b\\", at + 1);
    ASSERT_NE(stop, std::string::npos);
    rest.erase(at, stop + 2 - at);
  }
  EXPECT_EQ(rest.find('\x1b'), std::string::npos);
  // The stacked form repeats the file record before each of its two headings, where side by side
  // needs it once.
  const auto stacked = veltrane({a, b, "--headless"}, {{"OSC1717", "V1"}});
  EXPECT_TRUE(stacked.out.starts_with("\x1b]1717;1\x1b\\" + f + "=== before: ")) << stacked.out;
  EXPECT_NE(stacked.out.find("\x1b]1717;1;d;2;2;" + b + "\x1b\\2  ~"), std::string::npos) << stacked.out;
  EXPECT_NE(stacked.out.find(f + "=== after: "), std::string::npos) << stacked.out;
  // With no version accepted the output has no escape at all, as colour is off too.
  const auto off = veltrane({a, b, "--headless", "--layout", "side-by-side", "--width", "100"},
                            {{"OSC1717", "v1"}});
  EXPECT_EQ(off.out.find('\x1b'), std::string::npos);
}

// git drives veltrane as its external diff: modified, added, deleted and
// renamed files, one headless diff each, status 0.
TEST(GitExternalDiff, EveryChangedFileGetsADiff) {
  GitSandbox sandbox;
  const auto repo = sandbox.init_repo();
  write_file(repo / "mod.rs", "fn a() {\n    1\n}\n");
  write_file(repo / "del.txt", "gone\n");
  write_file(repo / "old.txt", "one\ntwo\nthree\nfour\nfive\n");
  GitSandbox::git(repo, {"add", "."});
  GitSandbox::git(repo, {"commit", "-q", "-m", "start"});
  // After the commit, the four kinds of change are made and staged: one edit, one deletion, one
  // rename with an added line, and one new file.
  write_file(repo / "mod.rs", "fn a() {\n    2\n}\n");
  GitSandbox::git(repo, {"rm", "-q", "del.txt"});
  GitSandbox::git(repo, {"mv", "old.txt", "new.txt"});
  write_file(repo / "new.txt", "one\ntwo\nthree\nfour\nfive\nsix\n");
  write_file(repo / "add.txt", "new\n");
  GitSandbox::git(repo, {"add", "."});

  const std::string expected =
      "New file - everything inserted\n\n"
      "=== before: /dev/null ===\n"
      "=== after: add.txt ===\n"
      "1  + new\n"
      "Deleted file - everything removed\n\n"
      "=== before: del.txt ===\n"
      "1  - gone\n"
      "=== after: /dev/null ===\n"
      "=== before: mod.rs ===\n"
      "1    fn a() {\n"
      "2  ~     1\n"
      "3    }\n"
      "=== after: mod.rs ===\n"
      "1    fn a() {\n"
      "2  ~     2\n"
      "3    }\n"
      "=== before: old.txt ===\n"
      "      ... 5 unchanged lines ...\n"
      "=== after: new.txt ===\n"
      "      ... 2 unchanged lines ...\n"
      "3    three\n"
      "4    four\n"
      "5    five\n"
      "6  + six\n";
  // --cached compares the staged state with the commit. -M pairs old.txt with new.txt; without it
  // they would arrive as a deletion and an addition.
  const std::vector<std::vector<std::string>> ways = {
      {"git", "diff", "--cached", "-M"},
      {"git", "-c", "diff.external=" + program(), "diff", "--cached", "-M"},
  };
  for (std::size_t i = 0; i < ways.size(); ++i) {
    std::vector<std::pair<std::string, std::optional<std::string>>> env;
    // Only the first way gets the variable, so the second proves that the configuration setting
    // works by itself.
    if (i == 0) env.emplace_back("GIT_EXTERNAL_DIFF", program());
    const auto out = run(ways[i], env, repo.string());
    // Git gives up when its external diff exits with anything but 0, so this also shows that every
    // call ended well.
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.err, "");
    EXPECT_EQ(out.out, expected) << i;
  }
}

// In a modify/delete conflict git hands the unmerged path over alone; the
// diff must go on to the next file rather than stop git.
TEST(GitExternalDiff, UnmergedPathIsNamedAndTheDiffGoesOn) {
  GitSandbox sandbox;
  const auto repo = sandbox.init_repo();
  write_file(repo / "conflict.txt", "one\n");
  write_file(repo / "later.txt", "a\n");
  GitSandbox::git(repo, {"add", "."});
  GitSandbox::git(repo, {"commit", "-q", "-m", "start"});
  // The branch deletes the file while the starting branch edits it, which git cannot merge by
  // itself.
  GitSandbox::git(repo, {"checkout", "-q", "-b", "other"});
  GitSandbox::git(repo, {"rm", "-q", "conflict.txt"});
  GitSandbox::git(repo, {"commit", "-q", "-m", "delete"});
  // "-" goes back to the branch checked out before, so the test need not know the default branch's
  // name.
  GitSandbox::git(repo, {"checkout", "-q", "-"});
  write_file(repo / "conflict.txt", "two\n");
  GitSandbox::git(repo, {"commit", "-q", "-am", "modify"});
  // Goes through run() with its result dropped, because this git command is meant to exit with a
  // failure.
  run({"git", "merge", "-q", "other"}, {}, repo.string());  // fails: the conflict
  // Changed after the merge and not staged. It sorts after conflict.txt, so its diff appears only
  // if git got past the unmerged path.
  write_file(repo / "later.txt", "b\n");

  const auto out = run({"git", "-c", "diff.external=" + program(), "diff"}, {}, repo.string());
  EXPECT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.err, "");
  EXPECT_NE(out.out.find("* Unmerged path conflict.txt\n"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find("=== after: later.txt ==="), std::string::npos) << out.out;
}

}  // namespace
