/*
 * Maps file paths to languages, and languages to names and grammars, from one table indexed by the
 * enumerator's value. A path is cut down to its file name, the name to a lower-cased extension,
 * and the extension is looked up in the table, with ".test" suffixes stripped on the way. Where an
 * extension alone cannot settle the matter, the start of the content decides between TypeScript
 * and XML, or whether a file counts as XML at all. No language found is reported as an empty
 * optional, not as Unknown.
 */
#include "code/language.h"

#include <array>
#include <string>

#include "code/grammars.h"
#include "common/ascii.h"
#include "common/utf8.h"

namespace code {

namespace {

// One language's names, grammar and extensions. Extensions are written in lower case without the
// dot, because lookups compare them with a lower-cased extension. A null grammar marks a language
// that cannot be parsed.
struct Row {
  Language language;
  std::string_view display;
  std::string_view human;
  const TSLanguage* (*grammar)();
  std::initializer_list<std::string_view> extensions;
};

// Extensions are unique across rows, so the order of lookup never matters.
// Vim script is recognised but has no compiled-in grammar.
const Row kRows[] = {
    {Language::Unknown, "Unknown", "Unknown", nullptr, {}},
    {Language::Bazel, "Bazel", "Bazel", nullptr, {"bazel"}},
    {Language::C, "C", "C", tree_sitter_c, {"c", "h"}},
    {Language::CPP, "CPP", "C++", tree_sitter_cpp, {"cc", "cpp", "cxx", "hpp", "hh", "hxx"}},
    {Language::CSS, "CSS", "CSS", tree_sitter_css, {"css", "scss"}},
    {Language::CSharp, "CSharp", "C#", tree_sitter_c_sharp, {"cs"}},
    {Language::Dart, "Dart", "Dart", nullptr, {"dart"}},
    {Language::Go, "Go", "Go", tree_sitter_go, {"go"}},
    {Language::HTML, "HTML", "HTML", tree_sitter_html, {"html", "htm"}},
    {Language::JSON, "JSON", "JSON", tree_sitter_json, {"json"}},
    {Language::Java, "Java", "Java", tree_sitter_java, {"java"}},
    {Language::JavaScript, "JavaScript", "JavaScript", tree_sitter_javascript,
     {"js", "mjs", "cjs", "jsx"}},
    {Language::Kotlin, "Kotlin", "Kotlin", tree_sitter_kotlin, {"kt"}},
    {Language::LUA, "LUA", "Lua", tree_sitter_lua, {"lua"}},
    {Language::Lisp, "Lisp", "Emacs Lisp", nullptr, {"el"}},
    {Language::MarkDown, "MarkDown", "Markdown", nullptr, {"md", "markdown"}},
    {Language::PHP, "PHP", "PHP", tree_sitter_php, {"php"}},
    {Language::Perl, "Perl", "Perl", tree_sitter_perl, {"pl", "pm"}},
    {Language::ProtoBuf, "ProtoBuf", "Protocol Buffers", nullptr, {"proto"}},
    {Language::Python, "Python", "Python", tree_sitter_python, {"py", "pyi", "pyw"}},
    {Language::R, "R", "R", tree_sitter_r, {"r"}},
    {Language::Ruby, "Ruby", "Ruby", tree_sitter_ruby, {"rb"}},
    {Language::Rust, "Rust", "Rust", tree_sitter_rust, {"rs"}},
    {Language::SQL, "SQL", "SQL", tree_sitter_sql, {"sql"}},
    {Language::Scala, "Scala", "Scala", tree_sitter_scala, {"scala"}},
    {Language::ShellScript, "ShellScript", "Shell (Bash)", tree_sitter_bash, {"bash", "sh"}},
    {Language::Swift, "Swift", "Swift", tree_sitter_swift, {"swift"}},
    {Language::TSX, "TSX", "TSX", tree_sitter_tsx, {"tsx"}},
    {Language::TypeScript, "TypeScript", "TypeScript", tree_sitter_typescript, {"ts", "mts", "cts"}},
    {Language::Vimscript, "Vimscript", "Vimscript", nullptr, {"vim"}},
    {Language::Vue, "Vue", "Vue", tree_sitter_vue, {"vue"}},
    {Language::XML, "XML", "XML", tree_sitter_xml,
     {"xml",   "xht",      "xhtml",   "svg",        "glif",    "plist",   "ui",
      "qrc",   "glade",    "xib",     "storyboard", "xaml",    "vcxproj", "filters",
      "csproj", "fsproj",  "vbproj",  "props",      "targets", "nuspec",  "resx",
      "wxs",   "iml",      "manifest", "config",    "policy",  "xsd",     "xsl",
      "xslt",  "xlf",      "xliff",   "kml",        "gpx",     "rss",     "atom",
      "graphml", "dae"}},
    {Language::YAML, "YAML", "YAML", tree_sitter_yaml, {"yaml", "yml"}},
};
// Catches a missing or surplus row but not a misplaced one: rows must follow the enumerator order,
// since row() indexes by value.
static_assert(std::size(kRows) == kLanguageCount);

// XML extensions whose files must also look like XML.
constexpr std::string_view kLooseXml[] = {
    "svg",     "glif",   "plist",  "ui",       "qrc",    "glade",  "xib",   "storyboard", "xaml",
    "vcxproj", "filters", "csproj", "fsproj",  "vbproj", "props",  "targets", "nuspec",   "resx",
    "wxs",     "iml",    "manifest", "config", "policy", "xsd",    "xsl",   "xslt",       "xlf",
    "xliff",   "kml",    "gpx",    "rss",      "atom",   "graphml", "dae",
};

// Casting 0..32 covers the languages because the enumerators count up from zero without gaps.
constexpr std::array<Language, kLanguageCount> kAll = [] {
  std::array<Language, kLanguageCount> all{};
  for (std::size_t i = 0; i < kLanguageCount; ++i) all[i] = static_cast<Language>(i);
  return all;
}();

// A value outside the enumeration, such as 200 read from a stored byte, gets row 0, Unknown,
// instead of reading past the table.
const Row& row(Language language) {
  auto index = static_cast<std::size_t>(language);
  return kRows[index < kLanguageCount ? index : 0];
}

// The last component of a path, ignoring trailing separators and "."
// components; nothing for "..", ".", a root or an empty path.
std::optional<std::string_view> file_name(std::string_view path) {
  // Each pass drops trailing slashes, then one "." component. "src/main.rs/./" becomes
  // "src/main.rs/." and then "src/main.rs/", and the next pass yields "main.rs".
  while (!path.empty()) {
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    auto slash = path.rfind('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (last == ".") {
      path.remove_suffix(last.size());
      continue;
    }
    // The name is empty when the path held nothing but slashes, as for "/".
    if (last.empty() || last == "..") return std::nullopt;
    return last;
  }
  return std::nullopt;
}

// Both parts are views into the name passed to split_name and last as long as its characters do.
struct NameParts {
  std::string_view stem;
  std::string_view extension;
};

// Splits at the last '.'; a name whose only '.' leads it has no extension.
std::optional<NameParts> split_name(std::string_view name) {
  auto dot = name.rfind('.');
  // A leading dot belongs to the name, so ".bashrc" has no extension. "name." does split, with an
  // empty extension that matches no row.
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return NameParts{name.substr(0, dot), name.substr(dot + 1)};
}

std::optional<Language> language_for_name(std::string_view name) {
  auto parts = split_name(name);
  if (!parts) return std::nullopt;
  std::string ext = common::ascii_lower(parts->extension);
  // Looks through the suffix: "parser.py.test" is retried as "parser.py" and gives Python, while
  // "a.test" is retried as "a" and gives nothing. The name shrinks with each call, so the
  // recursion ends.
  if (ext == "test") return language_for_name(parts->stem);
  for (const Row& r : kRows)
    for (std::string_view e : r.extensions)
      if (e == ext) return r.language;
  return std::nullopt;
}

// The lower-cased extension of the path's file name, looking through one
// ".test" suffix.
std::optional<std::string> extension_through_test(std::string_view path) {
  auto name = file_name(path);
  if (!name) return std::nullopt;
  auto parts = split_name(*name);
  if (!parts) return std::nullopt;
  std::string ext = common::ascii_lower(parts->extension);
  if (ext != "test") return ext;
  // For "app.config.test" the stem is "app.config", giving "config".
  auto inner = split_name(parts->stem);
  if (!inner) return std::nullopt;
  return common::ascii_lower(inner->extension);
}

}  // namespace

std::string_view to_string(Language language) { return row(language).display; }

namespace language {

std::span<const Language> all() { return kAll; }

std::string_view human_name(Language language) { return row(language).human; }

const TSLanguage* grammar(Language language) {
  auto make = row(language).grammar;
  // Calls the entry point on each request; the null test covers rows without a grammar.
  return make ? make() : nullptr;
}

std::optional<Language> language_for_path(std::string_view path) {
  auto name = file_name(path);
  if (!name) return std::nullopt;
  return language_for_name(*name);
}

std::optional<Language> language_for_path_and_content(std::string_view path,
                                                      std::string_view text) {
  auto found = language_for_path(path);
  // Content is not used to guess a language for an unknown extension: "Makefile" stays without
  // one.
  if (!found) return found;
  // Leading byte order marks and white space would otherwise hide the "<" the tests below look
  // for.
  std::string_view content = common::skip_marks_and_white_space(text);
  // The whole "<?xml" is required here, because a lone "<" can also begin TypeScript. XML files
  // below need no more than "<".
  if (*found == Language::TypeScript) {
    // Translation files share the "ts" extension.
    if (content.starts_with("<?xml")) return Language::XML;
    return found;
  }
  // The extensions xml, xht and xhtml are not in the loose list, so such files are XML whatever
  // they hold, even when empty. An empty "icon.svg" gets no language.
  if (*found == Language::XML) {
    // Must look through ".test" as the path lookup did, or "app.config.test" would skip the
    // content check.
    auto ext = extension_through_test(path);
    if (!ext) return found;
    for (std::string_view loose : kLooseXml)
      if (loose == *ext) return content.starts_with('<') ? found : std::nullopt;
  }
  return found;
}

}  // namespace language
}  // namespace code
