/*
 * Checks where ShownTree gets its language and tree from, by giving it one text with different
 * knowledge about its side.
 */
#include "tui/headless/shown_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace tui::headless {
namespace {

using code::Language;

TEST(ShownTree, TakesTheDiffsTreeOnlyForTheSameTextAndLanguage) {
  const std::string text = "int f(void) { return 1; }\n";
  const code::Code known = code::Code::parse_only(text, Language::C);
  ASSERT_TRUE(known.tree);
  // Text and language match but the tree stays empty, which is how ShownTree recognises a parse
  // the diff rejected.
  code::Code rejected;
  rejected.text = text;
  rejected.metadata.language = Language::C;

  struct Case {
    const char* name;
    std::string path;
    std::string text;
    std::optional<ParsedSide> side;
    // Not reused but with a tree means ShownTree parsed the text itself; neither means code() is
    // null.
    bool reused;
    bool has_tree;
  } cases[] = {
      {"same text and language", "a.c", text, ParsedSide{Language::C, &known, std::nullopt}, true, true},
      {"no diff tree given", "a.c", text, ParsedSide{Language::C, nullptr, std::nullopt}, false, true},
      {"no diff at all: language from the path", "a.c", text, std::nullopt, false, true},
      // Display-safe contents differ from the text the diff parsed.
      {"other text", "a.c", "int f(void) { return 2; }\n", ParsedSide{Language::C, &known, std::nullopt}, false, true},
      // An empty side's tree borrows the other side's language.
      {"other language", "a.c", text, ParsedSide{Language::Python, &known, std::nullopt}, false, true},
      // A display name shown as the path picks no grammar of its own.
      {"the diff's language over the shown path", "a.py", text, ParsedSide{Language::C, &known, std::nullopt}, true, true},
      {"rejected by the diff stays rejected", "a.c", text, ParsedSide{Language::C, &rejected, std::nullopt}, false, false},
      {"no grammar", "a.c", text, ParsedSide{std::nullopt, &known, std::nullopt}, false, false},
      {"no grammar for the path", "a.unknown-extension", text, std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    const ShownTree shown(c.path, c.text, c.side);
    // Comparing addresses tells the borrowed tree from a new parse of the same text, which would
    // look equal by content.
    EXPECT_EQ(shown.code() == &known, c.reused) << c.name;
    EXPECT_EQ(shown.code() != nullptr, c.has_tree) << c.name;
    // Whichever tree is taken, its text must be the shown one, or positions looked up in it would
    // be wrong.
    if (shown.code()) {
      EXPECT_EQ(shown.code()->text, c.text) << c.name;
    }
  }
}

}  // namespace
}  // namespace tui::headless
