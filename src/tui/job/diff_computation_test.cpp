/*
 * Runs the diff entry points on small texts and temporary files and checks which diff was taken,
 * the ranges, the shown names and contents, and the errors. Most tests go through
 * compute_diff_of_texts, where the file names decide the path: a known extension such as .c or .py
 * leads to the tree diff, .txt to the line diff. Tests that want node lines, display names or the
 * files' own languages use compute_diff_of_decoded instead, as the other entry points do not
 * return those. Two tests set the global probe to look into the diff thread or to fail on it.
 */
#include "tui/job/diff_computation.h"

#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <mutex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "common/thread.h"
#include "diff/text/plain_text_diff.h"
#include "diff/text/range_match_test_printers.h"
#include "testing/temp_dir.h"

namespace tui::job {
namespace {

namespace fs = std::filesystem;
using code::Language;

// Clears the probe after each test. It is global, and the one set in threads_of_texts refers to
// that function's locals, so a later diff would otherwise call into variables that are gone.
class DiffComputation : public ::testing::Test {
 protected:
  void TearDown() override { set_diff_probe({}); }
};

TEST_F(DiffComputation, EmptySideWithoutTreeTakesTheOtherLanguage) {
  // The first case meets all the conditions for a replacement; each of the others breaks exactly
  // one of them.
  struct Case {
    std::string_view text;
    Language language;
    std::optional<Language> other;
    bool replaced;
  } cases[] = {
      {"", Language::Unknown, Language::Python, true},
      {"", Language::Unknown, std::nullopt, false},          // the other side has no language
      {"text", Language::Unknown, Language::Python, false},  // not empty
      {"", Language::C, Language::Python, false},            // has a tree already
  };
  for (const Case& c : cases) {
    code::Code side = code::Code::from_string(c.text, c.language);
    // Differs from the path passed in, so the path alone shows whether the side was replaced.
    side.metadata.path = "old";
    substitute_missing_language(side, c.other, "new");
    if (c.replaced) {
      EXPECT_EQ(side.language(), *c.other);
      EXPECT_TRUE(side.tree);
      EXPECT_EQ(side.metadata.path, "new");
    } else {
      EXPECT_EQ(side.language(), c.language);
      EXPECT_EQ(side.metadata.path, "old");
    }
  }
}

TEST_F(DiffComputation, SameTextsGiveEqualSessionsAndEveryInputShows) {
  auto session = [](std::string_view before_name, std::string_view before_text,
                    std::string_view after_name, std::string_view after_text) {
    auto out = compute_diff_of_texts(before_name, before_text, after_name, after_text, {});
    EXPECT_TRUE(out) << out.error().message();
    // A failed diff has already been recorded above; the empty session lets the remaining cases
    // run.
    return out ? std::move(out->first) : actions::DiffSessionData{};
  };
  const actions::DiffSessionData base = session("a.c", "int x = 1;\n", "b.c", "int x = 2;\n");
  EXPECT_EQ(session("a.c", "int x = 1;\n", "b.c", "int x = 2;\n"), base);
  // Each case departs from the base in one respect, named by its first field, and has to change
  // the session. The "language" case keeps both texts and changes only the extensions, so the same
  // code goes to the line diff.
  struct Case {
    const char* what;
    std::string_view before_name, before_text, after_name, after_text;
  } cases[] = {
      {"before name", "z.c", "int x = 1;\n", "b.c", "int x = 2;\n"},
      {"after name", "a.c", "int x = 1;\n", "z.c", "int x = 2;\n"},
      {"before text", "a.c", "int y = 1;\n", "b.c", "int x = 2;\n"},
      {"after text", "a.c", "int x = 1;\n", "b.c", "int x = 3;\n"},
      {"language", "a.txt", "int x = 1;\n", "b.txt", "int x = 2;\n"},
      {"comment only", "a.c", "int x = 1; /* a */\n", "b.c", "int x = 1; /* b */\n"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(session(c.before_name, c.before_text, c.after_name, c.after_text), base) << c.what;
  }
}

TEST_F(DiffComputation, SidesFromTextsPickTheirLanguageByName) {
  const code::Code python = side_from_text("x.py", "x = 1\n");
  EXPECT_EQ(python.language(), Language::Python);
  EXPECT_TRUE(python.tree);
  EXPECT_EQ(python.metadata.path, "x.py");
  // With an extension that picks no language the side is still built, only with Unknown and no
  // tree.
  const code::Code unknown = side_from_text("notes.unknownext", "x = 1\n");
  EXPECT_EQ(unknown.language(), Language::Unknown);
  EXPECT_FALSE(unknown.tree);
}

TEST_F(DiffComputation, TextsWithoutGrammarTakeTheLineDiff) {
  const std::string before = "one\ntwo\x0b\nthree\n";
  const std::string after = "one\ntwo\x0b\nTHREE\xc2\x85\n";
  auto result = compute_diff_of_texts("a.txt", before, "b.txt", after, {});
  ASSERT_TRUE(result) << result.error().message();
  const auto& [data, large_residual] = *result;
  // The expected ranges come from the raw texts, which shows that control characters are replaced
  // for display only and do not affect the diff.
  const auto lines = diff::text::plain_text_diff::plain_text_line_diff(before, after);
  EXPECT_EQ(data.before_ranges, lines.before);
  EXPECT_EQ(data.after_ranges, lines.after);
  EXPECT_TRUE(data.plain_text_fallback);
  EXPECT_FALSE(data.comment_only);
  EXPECT_FALSE(large_residual);
  EXPECT_EQ(data.before_path, "a.txt");
  EXPECT_EQ(data.after_path, "b.txt");
  // Display-safe, byte for byte the same length.
  EXPECT_EQ(data.before_contents, "one\ntwo \nthree\n");
  // The control character U+0085 takes two bytes in UTF-8 and is replaced by U+00BF, which takes
  // two as well, so later columns do not shift.
  EXPECT_EQ(data.after_contents, "one\ntwo \nTHREE\xc2\xbf\n");
}

// Which threads built the sides and ran the diff.
std::set<std::string> threads_of_texts(std::size_t before_size, std::size_t after_size) {
  // The probe runs on the diff thread while this function's thread owns the set, hence the lock.
  // It is called from diff_parsed, so the set holds the name of the thread that runs the diff.
  std::mutex mutex;
  std::set<std::string> names;
  set_diff_probe([&] {
    std::lock_guard lock(mutex);
    names.insert(common::current_thread_name());
  });
  auto result = compute_diff_of_texts("a.txt", std::string(before_size, 'x'), "b.txt",
                                      std::string(after_size, 'y'), {});
  EXPECT_TRUE(result);
  return names;
}

TEST_F(DiffComputation, InMemoryTextsRunTheDiffOnTheDiffThread) {
  // Both a tiny and a larger pair must give this one name, so the choice of diff thread does not
  // depend on size.
  EXPECT_EQ(threads_of_texts(10, 10), std::set<std::string>{"veltrane-diff"});
  EXPECT_EQ(threads_of_texts(9000, 9000), std::set<std::string>{"veltrane-diff"});
}

TEST_F(DiffComputation, FilesAreReadAndDiffed) {
  const test_support::TempDir dir;
  const std::string a = dir.write("a.txt", "a\n"), b = dir.write("b.txt", "b\n");
  // The byte 0xFF never occurs in UTF-8, so this file exists but cannot be decoded. The missing
  // path is only composed, not created.
  const std::string bad = dir.write("bad.txt", "\xff\xff"), missing = (dir.path() / "missing").string();

  auto ok = compute_diff_with_options(a, b, {});
  ASSERT_TRUE(ok) << ok.error().message();
  EXPECT_EQ(ok->first.before_contents, "a\n");
  EXPECT_EQ(ok->first.after_path, b);
  EXPECT_TRUE(ok->first.plain_text_fallback);

  // The before side's error wins over the after side's.
  struct Case {
    std::string before, after, message;
  } cases[] = {
      {missing, bad, "Failed to read file " + missing + ": No such file or directory"},
      {a, bad, "Failed to read file " + bad + ": not valid UTF-8 text"},
      {bad, missing, "Failed to read file " + bad + ": not valid UTF-8 text"},
  };
  // With a missing before file and an undecodable after file the message names the missing one,
  // and with the two swapped it names the undecodable one.
  for (const Case& c : cases) {
    auto failed = compute_diff_with_options(c.before, c.after, {});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), c.message);
  }
}

using diff::text::render_options::RangeMatch;
using diff::text::render_options::TextOperation;

TEST_F(DiffComputation, EmptySideTakesTheTreeDiffOfTheOtherLanguage) {
  const std::string after = "def f():\n    return 1\n";
  // Neither name picks a grammar, so the tree diff is possible only because the empty side borrows
  // Python from "f.py".
  for (std::string_view empty_name : {"/dev/null", "empty.unknownext"}) {
    auto result = compute_diff_of_texts(empty_name, "", "f.py", after, {});
    ASSERT_TRUE(result) << result.error().message();
    const auto& data = result->first;
    EXPECT_FALSE(data.plain_text_fallback) << empty_name;
    EXPECT_EQ(data.before_path, empty_name);
    ASSERT_FALSE(data.after_ranges.empty());
    // Nothing on the before side can match, so each painted range has to be an insertion.
    for (const RangeMatch& m : data.after_ranges) {
      EXPECT_EQ(m.operation, TextOperation::Insert) << empty_name;
    }
  }
}

TEST_F(DiffComputation, OneSideWithoutGrammarTakesTheLineDiffForBoth) {
  // The before side does get a tree here, but a tree on one side is not enough.
  auto result = compute_diff_of_texts("a.py", "x = 1\n", "b.txt", "x = 2\n", {});
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->first.plain_text_fallback);
  EXPECT_EQ(result->first.before_ranges,
            diff::text::plain_text_diff::plain_text_line_diff("x = 1\n", "x = 2\n").before);
}

TEST_F(DiffComputation, CommentOnlyWhenEveryChangeIsInAComment) {
  const std::string before = "int f(void) {\n  /* old note */\n  return 1; // one\n}\n";
  // The first two cases change one and two comments. The third also changes the returned value,
  // which is code. The last compares the text with itself: having no change at all does not count
  // as comment-only.
  struct Case {
    std::string after;
    bool comment_only;
  } cases[] = {
      {"int f(void) {\n  /* new note */\n  return 1; // one\n}\n", true},
      {"int f(void) {\n  /* new note */\n  return 1; // uno\n}\n", true},
      {"int f(void) {\n  /* new note */\n  return 2; // one\n}\n", false},
      {before, false},
  };
  for (const Case& c : cases) {
    auto result = compute_diff_of_texts("a.c", before, "b.c", c.after, {});
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_FALSE(result->first.plain_text_fallback);
    EXPECT_EQ(result->first.comment_only, c.comment_only) << c.after;
  }
}

TEST_F(DiffComputation, TrailingRunsAreRecomputedFromTheTextsWhenAsked) {
  const std::string before = "int x = 1;\nint y = 2;\n";
  const std::string after = "int x = 1;   \nint y = 2;\n";
  RenderOptions on;
  on.changed_trailing_whitespace = true;
  auto with = compute_diff_of_texts("a.c", before, "b.c", after, on);
  ASSERT_TRUE(with);
  std::vector<diff::text_range::TextRange> inserts;
  for (const RangeMatch& m : with->first.after_ranges) {
    if (m.operation == TextOperation::Insert) inserts.push_back(m.source);
  }
  EXPECT_EQ(inserts, (std::vector<diff::text_range::TextRange>{{0, 10, 0, 13}}));
}

TEST_F(DiffComputation, NodeLinesOnlyWhenAskedForAndTreesExist) {
  const std::string before = "int a;\nint b;\n";
  const std::string after = "int b;\nint a;\n";
  struct Case {
    std::string name;
    bool want;
    // Wanting node lines is not enough: "x.txt" has no tree, takes the line diff and returns none.
    bool present;
  } cases[] = {{"x.c", true, true}, {"x.c", false, false}, {"x.txt", true, false}};
  for (const Case& c : cases) {
    auto out = compute_diff_of_decoded({c.name, before, c.name, after, {}, c.want, std::nullopt});
    ASSERT_TRUE(out) << out.error().message();
    EXPECT_EQ(out->node_lines.has_value(), c.present) << c.name << " " << c.want;
    if (out->node_lines) {
      // The count is one more than the two lines of the text that end in a newline.
      EXPECT_EQ(out->node_lines->before_classes.size(), 3u);
      EXPECT_EQ(out->node_lines->after_classes.size(), 3u);
    }
  }
}

TEST_F(DiffComputation, DecodedPairsShowDisplayNamesAndKeepTheFilesLanguages) {
  // Covers shown names against the languages reported and the diff taken. Reported languages come
  // from the real paths, so an empty side that borrows C for its tree diff still reports none.
  struct Case {
    std::string before_path, before_text, after_path, after_text;
    std::optional<std::pair<std::string, std::string>> display_names;
    std::string shown_before, shown_after;
    std::optional<Language> before_language, after_language;
    bool tree_diff;
  } cases[] = {
      // The shown names would pick no grammar; the files' names still do.
      {"x.c", "int a;\n", "y.c", "int b;\n", std::pair{"a/x.txt", "b/y.txt"}, "a/x.txt", "b/y.txt",
       Language::C, Language::C, true},
      {"x.c", "int a;\n", "y.unknown-extension", "b = 1\n", std::nullopt, "x.c", "y.unknown-extension",
       Language::C, std::nullopt, false},
      // An empty side borrows the other's grammar for the diff, not as its own language.
      {"new.unknown", "", "y.c", "int b;\n", std::pair{"/dev/null", "y.c"}, "/dev/null", "y.c", std::nullopt,
       Language::C, true},
  };
  for (const Case& c : cases) {
    DecodedJob job{c.before_path, c.before_text, c.after_path, c.after_text, {}, false, c.display_names};
    auto out = compute_diff_of_decoded(std::move(job));
    ASSERT_TRUE(out) << out.error().message();
    EXPECT_EQ(out->data.before_path, c.shown_before);
    EXPECT_EQ(out->data.after_path, c.shown_after);
    EXPECT_EQ(out->before_language, c.before_language) << c.before_path;
    EXPECT_EQ(out->after_language, c.after_language) << c.after_path;
    // A tree diff and the plain-text fallback exclude each other, so the flag shows which one ran.
    EXPECT_EQ(out->data.plain_text_fallback, !c.tree_diff) << c.before_path;
  }
}

TEST_F(DiffComputation, ManyUnmatchedNodesAreALargeResidual) {
  std::string many;
  // Gives 3000 declarations against a single one on the before side, so nearly all of them have no
  // counterpart. The small pair below leaves one new declaration and must not raise the flag.
  for (int i = 0; i < 3000; ++i) many += "int v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  auto large = compute_diff_of_texts("a.c", "int x;\n", "b.c", many, {});
  ASSERT_TRUE(large);
  EXPECT_TRUE(large->second);
  auto small = compute_diff_of_texts("a.c", "int x;\n", "b.c", "int x;\nint y;\n", {});
  ASSERT_TRUE(small);
  EXPECT_FALSE(small->second);
}

TEST_F(DiffComputation, FailureOnTheDiffThreadReachesTheCaller) {
  // The probe runs before diff_parsed chooses a diff, so names and texts without a grammar will
  // do. The panic is thrown on the diff thread and has to surface as an exception in the calling
  // one.
  set_diff_probe([] { common::panic("diff broke"); });
  EXPECT_THROW((void)compute_diff_of_texts("a", "x", "b", "y", {}), common::Panic);
}

}  // namespace
}  // namespace tui::job
