/*
 * Judges a string literal by the syntax tree around it: which kinds can hold code, what language
 * the code is in, and whether the string lists CSS classes. `detect` sends the node to the rule of
 * its host language, which looks at parents, siblings or the literal's own source text and gives
 * none when nothing matches. Only the JSON rule decodes strings, because keys and paths there may
 * hold escapes. Nothing here keeps state, and the text passed in must be the one the node was
 * parsed from, since node offsets index it.
 */
#include "diff/embedded/detect.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/slice.h"
#include "common/utf8.h"
#include "common/utf8_decode.h"
#include "diff/embedded/decode.h"

namespace diff::embedded {

namespace {

using code::Language;

bool is_script_host(Language host) {
  return host == Language::JavaScript || host == Language::TSX || host == Language::TypeScript;
}

std::string_view kind_of(TSNode node) { return ts_node_type(node); }

std::string_view text_of(TSNode node, std::string_view text) {
  return common::slice(text, ts_node_start_byte(node), ts_node_end_byte(node));
}

// Turns tree-sitter's null node into an empty optional, so callers test for absence before they
// use the node.
std::optional<TSNode> field(TSNode node, std::string_view name) {
  const TSNode child =
      ts_node_child_by_field_name(node, name.data(), static_cast<std::uint32_t>(name.size()));
  if (ts_node_is_null(child)) return std::nullopt;
  return child;
}

std::optional<TSNode> parent_of(TSNode node) {
  const TSNode parent = ts_node_parent(node);
  if (ts_node_is_null(parent)) return std::nullopt;
  return parent;
}

// Compares node identity, not text: two equal strings at different places are not the same.
bool same(std::optional<TSNode> a, TSNode b) { return a && ts_node_eq(*a, b); }

template <std::size_t N>
bool one_of(std::string_view s, const std::array<std::string_view, N>& names) {
  return std::ranges::find(names, s) != names.end();
}

std::string without_white_space(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    // Steps by whole characters, so that white space of more than one byte is dropped and other
    // characters are copied unbroken.
    const common::Decoded c = common::decode_utf8(s, i);
    if (!common::is_white_space(c.code_point)) out.append(s.substr(i, c.length));
    i += c.length;
  }
  return out;
}

std::string_view trim_char(std::string_view s, char c) {
  while (!s.empty() && s.front() == c) s.remove_prefix(1);
  while (!s.empty() && s.back() == c) s.remove_suffix(1);
  return s;
}

// A JSON object's sibling naming the file the value holds.
std::optional<Language> detect_json(TSNode node, std::string_view text) {
  // Climbs from the value to its pair and on to the object. A key fails the `value` check, so it
  // is never taken for code.
  const auto pair = parent_of(node);
  if (!pair || kind_of(*pair) != "pair" || !same(field(*pair, "value"), node)) return std::nullopt;
  const auto object = parent_of(*pair);
  if (!object) return std::nullopt;
  static constexpr std::array<std::string_view, 6> kPathKeys = {"filename", "fileName", "target",
                                                                "path",     "file",     "name"};
  for (std::uint32_t i = 0, n = ts_node_named_child_count(*object); i < n; ++i) {
    const TSNode sibling = ts_node_named_child(*object, i);
    // Skips the string's own pair; otherwise a value under `name` or `path` could name its own
    // language.
    if (kind_of(sibling) != "pair" || ts_node_eq(sibling, *pair)) continue;
    const auto key = field(sibling, "key");
    const auto value = field(sibling, "value");
    if (!key || !value || kind_of(*key) != "string" || kind_of(*value) != "string") continue;
    const auto name = decode(Language::JSON, *key, text);
    if (!name || !one_of(name->text, kPathKeys)) continue;
    const auto path = decode(Language::JSON, *value, text);
    if (!path) continue;
    // A path with no known language does not end the search. The first sibling in source order
    // that yields one wins.
    if (auto language = code::language::language_for_path(path->text)) return language;
  }
  return std::nullopt;
}

std::optional<Language> detect_script(TSNode node, std::string_view text) {
  const auto call = parent_of(node);
  // In a tagged template the literal itself is the call's `arguments`. In an ordinary call it sits
  // inside an argument list, so this fails and the markup test below decides.
  if (call && kind_of(*call) == "call_expression" && same(field(*call, "arguments"), node)) {
    if (const auto function = field(*call, "function")) {
      // A tag may be broken over lines; with white space gone, `styled` and `.div` on separate
      // lines still read `styled.div`.
      const std::string name = without_white_space(text_of(*function, text));
      static constexpr std::array<std::string_view, 5> kCss = {"css", "global", "keyframes",
                                                               "injectGlobal", "createGlobalStyle"};
      if (one_of(name, kCss) || name.starts_with("styled.") || name.starts_with("styled("))
        return Language::CSS;
      if (is_html_tag(name)) return Language::HTML;
      // An unknown tag settles it: a template under it is not tested for markup, even if it looks
      // like HTML.
      return std::nullopt;
    }
  }
  // Backticks go first, since the blanks to trim lie inside them. Quotes stay, so `'<b>x</b>'`
  // starts with a quote and is not HTML.
  const std::string_view inner = common::trim_white_space(trim_char(text_of(node, text), '`'));
  if (inner.starts_with('<') && inner.ends_with('>')) return Language::HTML;
  return std::nullopt;
}

std::optional<Language> detect_python(TSNode node, std::string_view text) {
  // Only the right side of a plain assignment counts. A keyword argument such as `EXAMPLES='x: 1'`
  // has another parent kind and gives none.
  const auto assignment = parent_of(node);
  if (!assignment || kind_of(*assignment) != "assignment" || !same(field(*assignment, "right"), node))
    return std::nullopt;
  const auto left = field(*assignment, "left");
  static constexpr std::array<std::string_view, 3> kDocs = {"DOCUMENTATION", "EXAMPLES", "RETURN"};
  if (left && one_of(text_of(*left, text), kDocs)) return Language::YAML;
  return std::nullopt;
}

// A C preprocessor line first: a shell string that is a C snippet.
std::optional<Language> detect_shell(TSNode node, std::string_view text) {
  // Only single quotes are stripped. A double-quoted string still begins with its quote, so its
  // first line cannot start with `#`.
  std::string_view s = trim_char(text_of(node, text), '\'');
  while (!s.empty()) {
    // Without a further line feed `find` gives `npos`, which the minimum turns into the rest of
    // the string. The same clamp below keeps the last step from running past the end.
    const std::size_t end = std::min(s.find('\n'), s.size());
    const std::string_view line = s.substr(0, end);
    s.remove_prefix(std::min(end + 1, s.size()));
    if (!common::is_non_blank(line)) continue;
    // The first line that is not blank decides alone; a directive further down does not make the
    // string C.
    if (!line.starts_with('#')) return std::nullopt;
    const std::string_view rest = common::trim_white_space(line.substr(1));
    static constexpr std::array<std::string_view, 5> kDirectives = {"include", "define", "if",
                                                                    "undef", "pragma"};
    for (std::string_view d : kDirectives)
      if (rest.starts_with(d)) return Language::C;
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<Language> detect_yaml(TSNode node, std::string_view text) {
  // The grammar wraps a value in `block_node`, so those are climbed first. The next ancestor must
  // be the mapping pair itself: a scalar that is an item of a list does not reach the key above
  // the list.
  auto ancestor = parent_of(node);
  while (ancestor && kind_of(*ancestor) == "block_node") ancestor = parent_of(*ancestor);
  if (!ancestor || kind_of(*ancestor) != "block_mapping_pair") return std::nullopt;
  const auto key = field(*ancestor, "key");
  if (!key) return std::nullopt;
  static constexpr std::array<std::string_view, 7> kScriptKeys = {
      "run", "cmd", "script", "command", "entrypoint", "after_script", "before_script"};
  if (one_of(common::trim_white_space(text_of(*key, text)), kScriptKeys)) return Language::ShellScript;
  return std::nullopt;
}

bool names_class(TSNode attribute, std::string_view text) {
  // Keeps the first-child lookup below from yielding a null node.
  if (ts_node_named_child_count(attribute) == 0) return false;
  const std::string_view name = text_of(ts_node_named_child(attribute, 0), text);
  return name == "class" || name == "className";
}

}  // namespace

bool is_html_tag(std::string_view name) { return name == "svg" || name == "html"; }

// Kind names come from each language's grammar and differ between them: `raw_string_literal`
// counts for C# but not for Go.
bool is_host_string(Language host, TSNode node) {
  const std::string_view kind = kind_of(node);
  switch (host) {
    case Language::CSharp: return kind == "raw_string_literal";
    case Language::JSON:
    case Language::Python: return kind == "string";
    case Language::JavaScript:
    case Language::TSX:
    case Language::TypeScript: return kind == "string" || kind == "template_string";
    case Language::ShellScript: return kind == "string" || kind == "raw_string";
    case Language::YAML: return kind == "block_scalar";
    default: return false;
  }
}

std::optional<Language> detect(Language host, TSNode node, std::string_view text) {
  switch (host) {
    case Language::JSON: return detect_json(node, text);
    case Language::JavaScript:
    case Language::TSX:
    case Language::TypeScript: return detect_script(node, text);
    case Language::Python: return detect_python(node, text);
    case Language::ShellScript: return detect_shell(node, text);
    case Language::YAML: return detect_yaml(node, text);
    // C# ends here as well: its raw strings are host strings, but no rule names their language.
    default: return std::nullopt;
  }
}

bool is_class_list(Language host, TSNode node, std::string_view text) {
  if (!is_script_host(host)) return false;
  if (kind_of(node) != "string" && kind_of(node) != "template_string") return false;
  const auto parent = parent_of(node);
  if (!parent) return false;
  // Two shapes of attribute value are accepted: the string directly, as in `className="a"`, or
  // within braces, as in ``class={`a`}``.
  if (kind_of(*parent) == "jsx_attribute") return names_class(*parent, text);
  if (kind_of(*parent) == "jsx_expression") {
    const auto attribute = parent_of(*parent);
    return attribute && kind_of(*attribute) == "jsx_attribute" && names_class(*attribute, text);
  }
  // The string must be a direct argument. One nested in a condition or an array within the call
  // has another parent and is refused.
  if (kind_of(*parent) != "arguments") return false;
  const auto call = parent_of(*parent);
  if (!call || kind_of(*call) != "call_expression") return false;
  const auto function = field(*call, "function");
  static constexpr std::array<std::string_view, 9> kHelpers = {
      "cn", "cx", "tw", "cva", "clsx", "twJoin", "twMerge", "classnames", "classNames"};
  // The whole callee text is compared, so `x.cn` does not match `cn`.
  return function && one_of(text_of(*function, text), kHelpers);
}

}  // namespace diff::embedded
