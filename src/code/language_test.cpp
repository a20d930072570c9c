/*
 * Pins the language table and the rules that pick a language from a path, with and without
 * content. Most checks are rows of input and expected result, so a new rule can be covered by
 * adding a row. An empty optional in a row means that no language may be found, which differs from
 * Language::Unknown.
 */
#include "code/language.h"

#include <optional>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace code {
namespace {

using language::language_for_path;
using language::language_for_path_and_content;

TEST(Language, ValuesNamesAndGrammars) {
  ASSERT_EQ(language::all().size(), kLanguageCount);
  for (std::size_t i = 0; i < kLanguageCount; ++i)
    EXPECT_EQ(static_cast<std::size_t>(language::all()[i]), i);
  // Fixed numbers guard the stored byte values: inserting an enumerator in the middle would shift
  // those after it and fail here.
  EXPECT_EQ(static_cast<int>(Language::YAML), 32);
  EXPECT_EQ(static_cast<int>(Language::Vimscript), 29);
  EXPECT_EQ(fmt::format("{}", Language::CPP), "CPP");
  EXPECT_EQ(to_string(Language::ShellScript), "ShellScript");
  EXPECT_EQ(language::human_name(Language::CPP), "C++");
  EXPECT_EQ(language::human_name(Language::ShellScript), "Shell (Bash)");
  EXPECT_EQ(language::human_name(Language::Lisp), "Emacs Lisp");
  EXPECT_EQ(language::human_name(Language::ProtoBuf), "Protocol Buffers");

  // These seven are the rows with a null grammar; a language that gains one has to leave this
  // list.
  for (Language none : {Language::Unknown, Language::Bazel, Language::Dart, Language::Lisp,
                        Language::MarkDown, Language::ProtoBuf, Language::Vimscript})
    EXPECT_EQ(language::grammar(none), nullptr) << to_string(none);
  // TSX has a grammar of its own, so the two must not share a pointer.
  EXPECT_NE(language::grammar(Language::TSX), language::grammar(Language::TypeScript));
  EXPECT_NE(language::grammar(Language::Vue), nullptr);
}

TEST(Language, ByPath) {
  // Covers names without an extension, special components, trailing separators, upper case and
  // ".test" suffixes. "a/b.c/x.hh" shows that a dot in a directory name is ignored.
  const std::pair<const char*, std::optional<Language>> cases[] = {
      {"Makefile", std::nullopt},
      {".bashrc", std::nullopt},
      {"dir/..", std::nullopt},
      {".", std::nullopt},
      {"/", std::nullopt},
      {"", std::nullopt},
      {"src/main.rs/", Language::Rust},
      {"src/main.rs/./", Language::Rust},
      {"X.PY", Language::Python},
      {"a/b.c/x.hh", Language::CPP},
      {"parser.py.test", Language::Python},
      {"notes.md.test", Language::MarkDown},
      {"a.test", std::nullopt},
      {"name.", std::nullopt},
      {"lib.vim", Language::Vimscript},
      {"run.sh", Language::ShellScript},
      {"icon.SVG", Language::XML},
      {"page.xhtml", Language::XML},
      {"x.ts", Language::TypeScript},
      {"x.tsx", Language::TSX},
      {"x.unknownext", std::nullopt},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(language_for_path(path), expected) << path;
}

TEST(Language, ByPathAndContent) {
  struct Case {
    const char* path;
    std::string text;
    std::optional<Language> expected;
  };
  // Pairs the same path with different content to show which side decides. "<?xm" is one letter
  // short of the XML marker and stays TypeScript, "page.xhtml" is XML without looking like it, and
  // "main.py" ignores its content.
  const Case cases[] = {
      {"strings.ts", "\xEF\xBB\xBF\n\n  <?xml version=\"1.0\"?>", Language::XML},
      {"strings.ts", "import x from 'y';", Language::TypeScript},
      {"strings.ts", "<?xm", Language::TypeScript},
      {"icon.svg", "<svg/>", Language::XML},
      {"icon.svg", "\xEF\xBB\xBF \t<svg/>", Language::XML},
      {"app.config", "[section]\nkey=1\n", std::nullopt},
      {"app.config.test", "[section]\n", std::nullopt},
      {"app.config.test", "<configuration/>", Language::XML},
      {"page.xhtml", "not xml at all", Language::XML},
      {"a.xml", "", Language::XML},
      {"main.py", "<?xml", Language::Python},
      {"Makefile", "all:", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(language_for_path_and_content(c.path, c.text), c.expected) << c.path << " " << c.text;
}

}  // namespace
}  // namespace code
