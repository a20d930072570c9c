/*
 * Turns a text into styled lines: the language is detected from path and content, mapped to a
 * syntax name, and the highlighter's pieces for each line become spans with a foreground colour.
 * Where a step cannot supply colour, the same lines come back plain, so the line count does not
 * depend on colouring. The grammar and theme sets are built once and shared by the threads that
 * colour. For a pair of texts, one side runs on a worker while the calling thread does the other.
 */
#include "tui/widgets/code_viewer/highlight.h"

#include <fmt/format.h>

#include "common/thread.h"
#include "tui/syntax/text_highlighter.h"

namespace tui::widgets::code_viewer {

namespace {

std::string quoted(std::string_view s) { return fmt::format("{:?}", s); }

// Copies each view into its own string, so the result does not depend on the source text staying
// alive.
std::vector<term::Line> plain_lines(const std::vector<std::string_view>& lines) {
  std::vector<term::Line> out;
  out.reserve(lines.size());
  for (std::string_view l : lines) out.emplace_back(std::string(l));
  return out;
}

}  // namespace

std::string describe(const HighlightSettings& s) {
  // Doubled braces are fmt's escape for literal ones.
  return fmt::format("HighlightSettings {{ theme_name: {}, enabled: {} }}",
                     s.theme_name ? fmt::format("Some({})", quoted(*s.theme_name)) : std::string("None"), s.enabled);
}

std::string describe(const Highlighted& h) {
  return fmt::format("Highlighted {{ contents: {}, language: {}, settings: {}, lines: {} }}", quoted(h.contents),
                     h.language ? fmt::format("Some({})", *h.language) : std::string("None"), describe(h.settings),
                     h.lines.size());
}

const syntax::SyntaxSet& SyntaxSetHandle::operator*() const {
  // A function-local static is initialised once even when two threads arrive together; the later
  // one waits for the set to be complete.
  static const std::unique_ptr<syntax::SyntaxSet> set = syntax::SyntaxSet::built_in();
  return *set;
}

const syntax::ThemeSet& ThemeSetHandle::operator*() const {
  static const std::unique_ptr<syntax::ThemeSet> set = syntax::ThemeSet::built_in();
  return *set;
}

std::optional<std::string_view> syntax_name(std::optional<code::Language> language) {
  if (!language) return std::nullopt;
  using code::Language;
  // The names are lookup keys for the syntax set, so each must be one the set knows. With no
  // default label, a compiler can point out an enumerator that was added but not mapped.
  switch (*language) {
    case Language::Unknown: case Language::Bazel: return std::nullopt;
    case Language::C: return "C";
    case Language::CPP: return "C++";
    case Language::CSS: return "CSS";
    case Language::CSharp: return "C#";
    case Language::Dart: return "Dart";
    case Language::Go: return "Go";
    case Language::HTML: return "HTML";
    case Language::JSON: return "JSON";
    case Language::Java: return "Java";
    case Language::JavaScript: return "JavaScript";
    case Language::Kotlin: return "Kotlin";
    case Language::LUA: return "Lua";
    case Language::Lisp: return "Lisp";
    case Language::MarkDown: return "Markdown";
    case Language::PHP: return "PHP";
    case Language::Perl: return "Perl";
    case Language::ProtoBuf: return "Protocol Buffer";
    case Language::Python: return "Python";
    case Language::R: return "R";
    case Language::Ruby: return "Ruby";
    case Language::Rust: return "Rust";
    case Language::SQL: return "SQL";
    case Language::Scala: return "Scala";
    case Language::ShellScript: return "Bourne Again Shell (bash)";
    case Language::Swift: return "Swift";
    case Language::TSX: return "TypeScriptReact";
    case Language::TypeScript: return "TypeScript";
    case Language::Vimscript: return "VimL";
    case Language::Vue: return "Vue Component";
    case Language::XML: return "XML";
    case Language::YAML: return "YAML";
  }
  return std::nullopt;
}

// The views point into `text`, which must outlive them. For "a\r\nb" the line feed is at 2, "a\r"
// loses its carriage return, and the remaining "b" is taken whole.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    if (lf == std::string_view::npos) {
      // A last line without a line feed is kept as it is, including a trailing carriage return.
      out.push_back(text);
      break;
    }
    std::string_view line = text.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    text.remove_prefix(lf + 1);
  }
  return out;
}

std::vector<term::Line> highlighted_lines(std::string_view text, std::string_view syntax_name,
                                          const HighlightSettings& settings, const syntax::SyntaxSet& syntaxes,
                                          const syntax::ThemeSet& themes) {
  const std::vector<std::string_view> lines = split_lines(text);
  if (!settings.enabled) return plain_lines(lines);
  const syntax::SyntaxSet::Definition* definition = syntaxes.find(syntax_name);
  if (definition == nullptr) return plain_lines(lines);
  const syntax::Grammar* grammar = syntaxes.grammar(*definition);
  if (grammar == nullptr) return plain_lines(lines);
  std::shared_ptr<const syntax::Theme> theme = themes.find(settings.theme_name.value_or(std::string(kDefaultTheme)));
  // An unknown theme name falls back to the default theme; only when that is absent too are the
  // lines plain.
  if (!theme) theme = themes.find(kDefaultTheme);
  if (!theme) return plain_lines(lines);

  std::vector<std::vector<syntax::Piece>> pieces;
  // One failure discards the pieces of every line, so a text is never coloured in part.
  if (!syntax::highlight_text(*grammar, theme, lines, pieces)) return plain_lines(lines);
  std::vector<term::Line> out;
  out.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    term::Line styled;
    // Pieces carry lengths but no positions, so this running byte offset places them; they must
    // come in order and without gaps.
    std::size_t at = 0;
    for (const syntax::Piece& p : pieces[i]) {
      // The colour is packed as 0xRRGGBB. For 0xAA1122 the shifts and narrowing casts give 0xAA,
      // 0x11 and 0x22.
      const term::Color fg = term::Color::rgb(static_cast<std::uint8_t>(p.foreground >> 16),
                                              static_cast<std::uint8_t>(p.foreground >> 8),
                                              static_cast<std::uint8_t>(p.foreground));
      styled.spans.emplace_back(std::string(lines[i].substr(at, p.length)), term::fg(fg));
      at += p.length;
    }
    out.push_back(std::move(styled));
  }
  return out;
}

std::vector<term::Line> highlighted_lines(std::string_view text, std::optional<code::Language> language,
                                          const HighlightSettings& settings) {
  const auto name = syntax_name(language);
  // Tested before the shared sets are dereferenced, so plain text does not cause them to be built.
  if (!settings.enabled || !name) return plain_lines(split_lines(text));
  return highlighted_lines(text, *name, settings, *SYNTAX_SET, *THEME_SET);
}

Highlighted Highlighted::compute(std::string_view path, std::string_view text, HighlightSettings settings) {
  Highlighted h;
  h.language = code::language::language_for_path_and_content(path, text);
  h.lines = highlighted_lines(text, h.language, settings);
  h.contents = std::string(text);
  // Moved only after the colouring above has read the settings.
  h.settings = std::move(settings);
  return h;
}

HighlightPair highlight_sides(const Side& before, const Side& after) {
  // The worker reads `before` by reference, so the caller's text and settings must stay alive and
  // unchanged until the join.
  auto worker = common::spawn({}, [&before] { return Highlighted::compute(before.path, before.text, before.settings); });
  if (!worker) return nullptr;
  Highlighted after_result = Highlighted::compute(after.path, after.text, after.settings);
  std::optional<Highlighted> before_result;
  try {
    // join() rethrows what the worker threw, which is why it sits inside the try.
    before_result = worker->join();
  } catch (...) {
    // The worker's failure ends here: the diff is shown uncoloured.
    return nullptr;
  }
  // Index 0 is the before side and index 1 the after side, whichever finished first.
  return std::make_shared<const std::array<Highlighted, 2>>(
      std::array<Highlighted, 2>{std::move(*before_result), std::move(after_result)});
}

}  // namespace tui::widgets::code_viewer
