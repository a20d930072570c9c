#include "tui/syntax/capture_groups.h"

#include <gtest/gtest.h>

#include "tui/syntax/regex.h"

namespace tui::syntax {
namespace {

TEST(CaptureGroups, GroupsPastTheKeptOnesStopCapturing) {
  struct Case {
    const char* pattern;
    int keep;
    const char* want;
  };
  const Case cases[] = {
      {"(a)(b)(c)", 1, "(a)(?:b)(?:c)"},
      {"(a)(b)(c)", 0, "(?:a)(?:b)(?:c)"},
      {"(a)(b)(c)", 3, "(a)(b)(c)"},
      {"(a)(b)(c)", 5, "(a)(b)(c)"},
      // Other kinds of group are not counted.
      {"(?:x)(?=y)(?<=z)(?!w)(?>v)(a)(b)", 1, "(?:x)(?=y)(?<=z)(?!w)(?>v)(a)(?:b)"},
      // Parentheses that are escaped or in a class are characters.
      {"\\((a)[(](b)[[:alpha:]\\]()](c)", 2, "\\((a)[(](b)[[:alpha:]\\]()](?:c)"},
      {"[]()](a)(b)", 0, "[]()](?:a)(?:b)"},
      // A reference keeps every group up to the one it names.
      {"(a)(b)\\2(c)", 0, "(a)(b)\\2(?:c)"},
      {"(a)(<(?:\\g<2>|x)>)(c)", 0, "(a)(<(?:\\g<2>|x)>)(?:c)"},
      {"(a)(b)\\k<1>(c)", 0, "(a)(?:b)\\k<1>(?:c)"},
      // Names, relative references, options and comments are left alone.
      {"(?<n>a)(b)", 0, "(?<n>a)(b)"},
      {"(a)\\g<-1>(b)", 0, "(a)\\g<-1>(b)"},
      {"(?x)(a) # (b)", 0, "(?x)(a) # (b)"},
      {"(?i)(a)(b)", 0, "(?i)(a)(b)"},
      {"(a)(?#x)(b)", 0, "(a)(?#x)(b)"},
      {"[(a)", 0, "[(a)"},
  };
  for (const Case& c : cases) EXPECT_EQ(with_groups_up_to(c.pattern, c.keep), c.want) << c.pattern;
}

TEST(CaptureGroups, TheKeptGroupsCaptureWhatTheyDidBefore) {
  const char* pattern = "(\\w+)\\s*(=)\\s*(?:(\\d+)|(\"[^\"]*\"))(;)?";
  const char* text = "let x = \"v\";";
  std::vector<Capture> before, after;
  ASSERT_EQ(Regex::compile(pattern)->search(text, 0, before), SearchResult::Match);
  ASSERT_EQ(Regex::compile(with_groups_up_to(pattern, 2))->search(text, 0, after), SearchResult::Match);
  ASSERT_EQ(after.size(), 3u);
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].start, before[i].start) << i;
    EXPECT_EQ(after[i].end, before[i].end) << i;
  }
}

}  // namespace
}  // namespace tui::syntax
