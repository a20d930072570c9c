#include "tui/headless/shown_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace tui::headless {
namespace {

TEST(ShownTree, TakesTheDiffsTreeOnlyForTheSameTextAndLanguage) {
  const std::string text = "int f(void) { return 1; }\n";
  const code::Code known = code::Code::parse_only(text, code::Language::C);
  ASSERT_TRUE(known.tree);
  code::Code rejected;
  rejected.text = text;
  rejected.metadata.language = code::Language::C;

  struct Case {
    const char* name;
    std::string path;
    std::string text;
    const code::Code* known;
    bool reused;
    bool has_tree;
  } cases[] = {
      {"same text and language", "a.c", text, &known, true, true},
      {"no diff tree given", "a.c", text, nullptr, false, true},
      // Display-safe contents differ from the text the diff parsed.
      {"other text", "a.c", "int f(void) { return 2; }\n", &known, false, true},
      // A display name can pick another grammar than the file's own.
      {"other language", "a.py", text, &known, false, true},
      {"rejected by the diff stays rejected", "a.c", text, &rejected, false, false},
      {"no grammar", "a.unknown-extension", text, &known, false, false},
  };
  for (const Case& c : cases) {
    const ShownTree shown(c.path, c.text, c.known);
    EXPECT_EQ(shown.code() == &known, c.reused) << c.name;
    EXPECT_EQ(shown.code() != nullptr, c.has_tree) << c.name;
    if (shown.code()) {
      EXPECT_EQ(shown.code()->text, c.text) << c.name;
    }
  }
}

}  // namespace
}  // namespace tui::headless
