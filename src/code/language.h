// The languages the diff knows, and how a file's language is chosen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <fmt/format.h>

struct TSLanguage;

namespace code {

// Stored as one byte; the values are part of saved and printed output.
enum class Language : std::uint8_t {
  Unknown,
  Bazel,
  C,
  CPP,
  CSS,
  CSharp,
  Dart,
  Go,
  HTML,
  JSON,
  Java,
  JavaScript,
  Kotlin,
  LUA,
  Lisp,
  MarkDown,
  PHP,
  Perl,
  ProtoBuf,
  Python,
  R,
  Ruby,
  Rust,
  SQL,
  Scala,
  ShellScript,
  Swift,
  TSX,
  TypeScript,
  Vimscript,
  Vue,
  XML,
  YAML,
};

inline constexpr std::size_t kLanguageCount = 33;

// The enumerator name, e.g. "CPP".
std::string_view to_string(Language language);

namespace language {

// Every language in value order.
std::span<const Language> all();

// The name shown to users, e.g. "C++".
std::string_view human_name(Language language);

// The compiled-in grammar, or null for a language that is never parsed.
const TSLanguage* grammar(Language language);

// The language of a path by its file name alone.
std::optional<Language> language_for_path(std::string_view path);

// As language_for_path, with the content deciding between TypeScript and
// XML translation files, and whether loose XML extensions hold XML.
std::optional<Language> language_for_path_and_content(std::string_view path,
                                                      std::string_view text);

}  // namespace language
}  // namespace code

template <>
struct fmt::formatter<code::Language> : fmt::formatter<std::string_view> {
  auto format(code::Language language, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(code::to_string(language), ctx);
  }
};
