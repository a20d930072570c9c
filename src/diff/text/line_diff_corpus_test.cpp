// The line diff against GNU diff on real file pairs: whenever the alignment
// stays within budget it must keep as many unchanged lines as a minimal diff
// that also ignores trailing blanks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/lines.h"
#include "diff/apted/common/myers.h"
#include "diff/text/chars.h"
#include "diff/text/plain_text_diff.h"
#include "testing/temp_dir.h"

namespace diff::text::plain_text_diff {
namespace {

namespace fs = std::filesystem;
using render_options::TextOperation;

fs::path corpus_dir() {
  if (const char* source = std::getenv("VELTRANE_SOURCE")) {
    return fs::path(source) / "src/diff/text/testdata/line_pairs";
  }
  return fs::path(__FILE__).parent_path() / "testdata/line_pairs";
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Before lines GNU diff keeps, from its normal output ("< " marks a before
// line it deletes or changes).
std::optional<std::size_t> gnu_unchanged(const fs::path& before, const fs::path& after, std::size_t lines) {
  const std::string command = "diff --minimal --ignore-trailing-space '" + before.string() + "' '" + after.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::size_t removed = 0;
  bool line_start = true;
  for (int c; (c = std::fgetc(pipe)) != EOF;) {
    if (line_start && c == '<') ++removed;
    line_start = c == '\n';
  }
  const int status = pclose(pipe);
  if (status == -1 || WEXITSTATUS(status) > 1) return std::nullopt;
  return lines - removed;
}

// Before rows the line diff keeps: neither inside a whole-row Delete nor
// paired as an update.
std::size_t kept_rows(const TextDiff& d, std::size_t rows) {
  std::vector<bool> changed(rows, false);
  for (const auto& e : d.before) {
    const auto& r = e.source;
    if (e.operation == TextOperation::Delete && r.start_column == 0 && r.end_column == 0) {
      for (std::size_t row = r.start_line; row < r.end_line; ++row) changed[row] = true;
    } else if (e.operation == TextOperation::Update) {
      changed[r.start_line] = true;
    }
  }
  return static_cast<std::size_t>(std::count(changed.begin(), changed.end(), false));
}

std::size_t line_distance(std::string_view before, std::string_view after) {
  auto keys = [](std::string_view text) {
    std::vector<std::uint64_t> out;
    for (auto line : common::split_terminated_lines(text))
      out.push_back(hash_string(trim_end_whitespace(line)));
    return out;
  };
  const auto a = keys(before), b = keys(after);
  const auto ms = apted::common::myers::myers_lcs(a, b, a.size() + b.size());
  return a.size() + b.size() - 2 * ms->size();
}

void expect_as_minimal_as_gnu_diff(const fs::path& before_path, const fs::path& after_path) {
  const std::string before = read_file(before_path);
  const std::string after = read_file(after_path);
  const std::size_t rows = common::split_terminated_lines(before).size();
  const auto want = gnu_unchanged(before_path, after_path, rows);
  if (!want) GTEST_SKIP() << "GNU diff did not run";
  const TextDiff d = plain_text_line_diff(before, after);
  EXPECT_EQ(kept_rows(d, rows), *want) << before_path;
}

TEST(LineDiffCorpus, KeepsAsManyLinesAsAMinimalDiff) {
  std::size_t pairs = 0;
  for (const auto& entry : fs::directory_iterator(corpus_dir())) {
    if (entry.path().extension() != ".before") continue;
    fs::path after = entry.path();
    after.replace_extension(".after");
    expect_as_minimal_as_gnu_diff(entry.path(), after);
    ++pairs;
  }
  EXPECT_GE(pairs, 8u);
}

TEST(LineDiffCorpus, LongScriptsPastTheTracedIterations) {
  // All befores against all afters in reverse order: many common lines, and
  // a script long enough for the replay.
  std::vector<fs::path> befores;
  for (const auto& entry : fs::directory_iterator(corpus_dir())) {
    if (entry.path().extension() == ".before") befores.push_back(entry.path());
  }
  std::sort(befores.begin(), befores.end());
  std::string before, after;
  for (const auto& path : befores) before += read_file(path);
  for (auto it = befores.rbegin(); it != befores.rend(); ++it) {
    fs::path a = *it;
    a.replace_extension(".after");
    std::string text = read_file(a);
    std::erase(text, '\r');
    if (!text.empty() && text.back() != '\n') text += '\n';
    after += text;
  }
  ASSERT_GT(line_distance(before, after), 2048u);

  const test_support::TempDir dir;
  expect_as_minimal_as_gnu_diff(dir.write("all.before", before), dir.write("all.after", after));
}

}  // namespace
}  // namespace diff::text::plain_text_diff
