/*
 * Tests colour parsing, the choice among competing theme rules and the fallback for an unreadable
 * theme. The cases give scope stacks as plain lists, which path turns into the linked nodes that
 * Theme::resolve walks.
 */
#include "tui/syntax/theme.h"

#include <gtest/gtest.h>

namespace tui::syntax {
namespace {

TEST(ParseColor, DigitCountsAndAlpha) {
  struct Case {
    const char* text;
    std::optional<Foreground> want;
  };
  // The fourth pair in "#a1b2c380" is alpha and leaves the colour unchanged; five digits, a
  // missing '#', letters past f and empty text give none.
  const Case cases[] = {
      {"#abc", make_foreground(0xaa, 0xbb, 0xcc)},       {"#abcd", make_foreground(0xaa, 0xbb, 0xcc)},
      {"#A1b2C3", make_foreground(0xa1, 0xb2, 0xc3)},    {"#a1b2c380", make_foreground(0xa1, 0xb2, 0xc3)},
      {"#a1b2c", std::nullopt},                          {"a1b2c3", std::nullopt},
      {"#ggg", std::nullopt},                            {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_color(c.text), c.want) << c.text;
}

// Scope stacks from the outermost in.
ScopeStackPtr path(std::initializer_list<const char*> scopes) {
  // Each node takes the one before it as parent, so the result is the innermost scope; an empty
  // list gives null.
  ScopeStackPtr at;
  for (const char* s : scopes) {
    auto n = std::make_shared<ScopeStack>();
    n->parent = at;
    n->scope = s;
    at = std::move(n);
  }
  return at;
}

TEST(Theme, TheMostSpecificRuleWins) {
  // Each entry that sets a colour has its own, so the result tells which one won.
  const auto theme = Theme::parse(R"({"tokenColors":[
      {"settings":{"foreground":"#010101"}},
      {"scope":"string","settings":{"foreground":"#020202"}},
      {"scope":"string.quoted","settings":{"foreground":"#030303"}},
      {"scope":"source.js string","settings":{"foreground":"#040404"}},
      {"scope":"meta.a > string.quoted","settings":{"foreground":"#050505"}},
      {"scope":"string.quoted.double","settings":{"fontStyle":"bold"}},
      {"scope":",keyword, storage ,","settings":{"foreground":"#060606"}},
      {"scope":"bad","settings":{"foreground":"red"}}]})");
  const Foreground inherited = make_foreground(9, 9, 9);
  struct Case {
    std::initializer_list<const char*> parents;
    const char* scope;
    Foreground want;
  };
  // Under "meta.a" and then "x" the ">" rule fails, as the innermost scope is "x"; with the two
  // swapped it holds and beats the plain rule of equal depth.
  const Case cases[] = {
      {{"source.py"}, "string.other", make_foreground(2, 2, 2)},
      {{"source.py"}, "string.quoted.single", make_foreground(3, 3, 3)},
      // A deeper scope beats a parent condition.
      {{"source.js"}, "string.quoted", make_foreground(3, 3, 3)},
      {{"source.js"}, "string.other", make_foreground(4, 4, 4)},
      {{"meta.a", "x"}, "string.quoted", make_foreground(3, 3, 3)},
      {{"x", "meta.a"}, "string.quoted", make_foreground(5, 5, 5)},
      // A rule without a colour keeps the one its branch had.
      {{}, "string.quoted.double", make_foreground(3, 3, 3)},
      {{}, "storage.type", make_foreground(6, 6, 6)},
      {{}, "keyword", make_foreground(6, 6, 6)},
      {{}, "bad", inherited},
      {{}, "comment", inherited},
  };
  for (const Case& c : cases) {
    // Held in a variable because resolve gets a bare pointer to it.
    const ScopeStackPtr parent = path(c.parents);
    EXPECT_EQ(theme->resolve(parent.get(), c.scope, inherited), c.want) << c.scope;
  }
  // The theme's scope-less entry overrides the editor colour that parsing puts in front.
  EXPECT_EQ(theme->default_foreground(), make_foreground(1, 1, 1));
}

TEST(Theme, UnreadableThemeHasOnlyDefaults) {
  const auto theme = Theme::parse("{ not json");
  EXPECT_EQ(theme->resolve(nullptr, "keyword", 7), 7u);
  // The grey editor colour does not apply either: it is added after the document has proved to be
  // an object.
  EXPECT_EQ(theme->default_foreground(), make_foreground(0, 0, 0));
}

}  // namespace
}  // namespace tui::syntax
