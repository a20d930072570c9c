/*
 * Reads a colour theme from JSON and answers which foreground a scope gets under a stack of outer
 * scopes. Theme::parse flattens the document into rules, sorts them so that a general scope comes
 * before its refinements, inserts them into a tree keyed by the dot-separated parts of a scope,
 * and ranks the rules of each node. That order matters: a new branch copies what its parent holds
 * at that moment, and ranking takes pointers into vectors that must not grow afterwards. Lookups
 * walk the tree and take the first ranked rule whose parent condition holds. A foreground of 0 in
 * a rule means that no colour was given.
 */
#include "tui/syntax/theme.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "tui/syntax/selector.h"

namespace tui::syntax {

namespace {

using nlohmann::json;

// Gives -1 for a character that is no hex digit; parse_color tests every digit for that before it
// calculates with any.
int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One selector of one theme entry. For "source.js string" the scope is "string" and the parents
// are {"source.js"}; the index is the entry's place in the theme, so that of two equal selectors
// the later one wins.
struct ParsedRule {
  std::string scope;
  std::optional<std::vector<std::string>> parents;
  std::size_t index;
  std::optional<Foreground> foreground;
};

// Gives at least one element, so a caller may take back() unchecked: "" yields {""}, and "a,,b"
// yields "a", "" and "b".
std::vector<std::string> split(std::string_view s, char sep) {
  std::vector<std::string> out;
  while (true) {
    const std::size_t at = s.find(sep);
    out.emplace_back(s.substr(0, at));
    if (at == std::string_view::npos) return out;
    s.remove_prefix(at + 1);
  }
}

std::string_view trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The rules in the order the theme lists them; a scope-less rule sets the
// defaults. Themes that give the editor colour only in "colors" get it as
// the first default.
std::vector<ParsedRule> parse_rules(const json& theme) {
  std::vector<ParsedRule> out;
  if (!theme.is_object()) return out;
  json settings = json::array();
  if (auto it = theme.find("settings"); it != theme.end() && it->is_array()) {
    settings = *it;
  } else if (auto tc = theme.find("tokenColors"); tc != theme.end() && tc->is_array()) {
    settings = *tc;
  }
  std::string editor = "#bbbbbb";
  if (auto type = theme.find("type"); type != theme.end() && type->is_string() && *type == "light") editor = "#333333";
  if (auto colors = theme.find("colors"); colors != theme.end() && colors->is_object()) {
    if (auto fg = colors->find("editor.foreground"); fg != colors->end() && fg->is_string()) editor = *fg;
  }
  // Goes in front with index 0, so a scope-less entry of the theme itself is applied after it and
  // overrides the editor colour.
  settings.insert(settings.begin(), json{{"settings", {{"foreground", editor}}}});

  for (std::size_t i = 0; i < settings.size(); ++i) {
    const json& entry = settings[i];
    if (!entry.is_object()) continue;
    auto s = entry.find("settings");
    // An entry whose settings are missing, null or false gives no rule. One with settings but no
    // readable colour still does, since its scope adds depth to the tree.
    if (s == entry.end() || s->is_null() || (s->is_boolean() && !s->get<bool>())) continue;
    std::vector<std::string> scopes;
    auto scope = entry.find("scope");
    if (scope != entry.end() && scope->is_string()) {
      // Commas at either end would yield empty scopes, and those set the defaults. ",keyword,
      // storage ," is cut to "keyword, storage " and gives "keyword" and "storage" once trimmed.
      std::string_view text = scope->get_ref<const std::string&>();
      while (!text.empty() && text.front() == ',') text.remove_prefix(1);
      while (!text.empty() && text.back() == ',') text.remove_suffix(1);
      scopes = split(text, ',');
    } else if (scope != entry.end() && scope->is_array()) {
      for (const json& one : *scope) scopes.push_back(one.is_string() ? one.get<std::string>() : std::string());
    } else {
      scopes = {""};
    }
    std::optional<Foreground> fg;
    if (s->is_object()) {
      if (auto f = s->find("foreground"); f != s->end() && f->is_string()) fg = parse_color(f->get_ref<const std::string&>());
    }
    for (const std::string& one : scopes) {
      // "meta.a > string.quoted" gives the scope "string.quoted" and, after the reversal, the
      // parents {">", "meta.a"}: the mark then stands before the parent it binds, which is how
      // parents_match reads it.
      std::vector<std::string> segments = split(trim(one), ' ');
      ParsedRule rule{segments.back(), std::nullopt, i, fg};
      if (segments.size() > 1) {
        segments.pop_back();
        std::reverse(segments.begin(), segments.end());
        rule.parents = std::move(segments);
      }
      out.push_back(std::move(rule));
    }
  }
  return out;
}

// A rule without parents sorts first, so that insert has set a node's main colour before a
// conditional rule falls back on it. Lists of the same length compare by text, others by length.
int compare_parents(const std::optional<std::vector<std::string>>& a, const std::optional<std::vector<std::string>>& b) {
  if (!a && !b) return 0;
  if (!a) return -1;
  if (!b) return 1;
  if (a->size() == b->size()) {
    for (std::size_t i = 0; i < a->size(); ++i) {
      const int c = (*a)[i].compare((*b)[i]);
      if (c != 0) return c < 0 ? -1 : 1;
    }
    return 0;
  }
  return static_cast<int>(a->size()) - static_cast<int>(b->size());
}

// Negative when `a` is more specific than `b`.
int by_specificity(const Theme::Rule& a, const Theme::Rule& b) {
  // A deeper scope beats whatever the parents say. At equal depth the lengths of the parent names
  // are compared from the innermost out, passing over ">"; when one list runs out, the one with
  // more entries wins. A rule without parents therefore comes last of its depth.
  if (a.depth != b.depth) return b.depth - a.depth;
  std::size_t i = 0, j = 0;
  while (true) {
    if (i < a.parents.size() && a.parents[i] == ">") ++i;
    if (j < b.parents.size() && b.parents[j] == ">") ++j;
    if (i >= a.parents.size() || j >= b.parents.size()) break;
    const long d = static_cast<long>(b.parents[j].size()) - static_cast<long>(a.parents[i].size());
    if (d != 0) return d < 0 ? -1 : 1;
    ++i;
    ++j;
  }
  return static_cast<int>(b.parents.size()) - static_cast<int>(a.parents.size());
}

// Walks outwards along the path while taking the parents in turn. A plain parent may skip scopes
// in between, one after ">" may not. A matched scope is used up, so two parents need two scopes.
// An empty list matches even a null path.
bool parents_match(const ScopeStack* path, const std::vector<std::string>& parents) {
  for (std::size_t i = 0; i < parents.size(); ++i) {
    std::string_view pattern = parents[i];
    bool direct = false;
    if (pattern == ">") {
      if (i == parents.size() - 1) return false;
      pattern = parents[++i];
      direct = true;
    }
    // A pattern covers whole dot-separated parts: "source" fits "source.js" but not "sourcemap".
    while (path != nullptr && !(path->scope == pattern || (path->scope.starts_with(pattern) &&
                                                           path->scope.size() > pattern.size() &&
                                                           path->scope[pattern.size()] == '.'))) {
      if (direct) return false;
      path = path->parent.get();
    }
    if (path == nullptr) return false;
    path = path->parent.get();
  }
  return true;
}

}  // namespace

std::optional<Foreground> parse_color(std::string_view text) {
  if (text.empty() || text.front() != '#') return std::nullopt;
  const std::string_view digits = text.substr(1);
  if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8) return std::nullopt;
  // The alpha digits are tested as well, so "#aabbccgg" gives no colour although alpha is dropped.
  for (char c : digits)
    if (hex(c) < 0) return std::nullopt;
  if (digits.size() <= 4) {
    // Doubles the digit: 'a' is 10, and 10 * 17 = 170 = 0xaa.
    const auto d = [&](std::size_t i) { return static_cast<std::uint8_t>(hex(digits[i]) * 17); };
    return make_foreground(d(0), d(1), d(2));
  }
  const auto d = [&](std::size_t i) { return static_cast<std::uint8_t>(hex(digits[i]) * 16 + hex(digits[i + 1])); };
  return make_foreground(d(0), d(2), d(4));
}

std::shared_ptr<const Theme> Theme::parse(std::string_view text) {
  auto theme = std::make_shared<Theme>();
  // With exceptions off, unreadable text gives a discarded value, which is no object, so
  // parse_rules returns nothing and the default stays as it is.
  json doc = json::parse(text, nullptr, false);
  std::vector<ParsedRule> rules = parse_rules(doc);
  // A prefix sorts before its extension, "string" before "string.quoted", so a branch is made
  // after its parent's rules are in. The index keeps the theme's order among equal selectors,
  // whose colours insert overwrites.
  std::stable_sort(rules.begin(), rules.end(), [](const ParsedRule& a, const ParsedRule& b) {
    if (const int c = a.scope.compare(b.scope); c != 0) return c < 0;
    if (const int c = compare_parents(a.parents, b.parents); c != 0) return c < 0;
    return a.index < b.index;
  });
  // Empty scopes sort to the front. The last of them with a colour sets the default; none of them
  // enters the tree.
  std::size_t first = 0;
  for (; first < rules.size() && rules[first].scope.empty(); ++first)
    if (rules[first].foreground) theme->default_ = *rules[first].foreground;
  for (std::size_t i = first; i < rules.size(); ++i)
    theme->insert(theme->root_, 0, rules[i].scope, rules[i].parents, rules[i].foreground.value_or(0));
  rank(theme->root_);
  return theme;
}

void Theme::insert(Node& node, int depth, std::string_view scope, const std::optional<std::vector<std::string>>& parents,
                   Foreground fg) {
  if (scope.empty()) {
    if (!parents) {
      // A rule without a colour still raises the depth but leaves the node the colour copied from
      // its branch.
      node.main.depth = std::max(node.main.depth, depth);
      if (fg != 0) node.main.foreground = fg;
      return;
    }
    for (Rule& r : node.with_parents) {
      if (r.parents == *parents) {
        r.depth = std::max(r.depth, depth);
        if (fg != 0) r.foreground = fg;
        return;
      }
    }
    node.with_parents.push_back(Rule{depth, *parents, fg != 0 ? fg : node.main.foreground});
    return;
  }
  const std::size_t dot = scope.find('.');
  const std::string_view head = scope.substr(0, dot);
  const std::string_view tail = dot == std::string_view::npos ? std::string_view{} : scope.substr(dot + 1);
  auto it = node.children.find(head);
  if (it == node.children.end()) {
    // A new branch starts from what its parent holds now.
    auto child = std::make_unique<Node>();
    // The copies keep their smaller depth, so a rule inserted at the child itself outranks them.
    child->main = node.main;
    child->with_parents = node.with_parents;
    it = node.children.emplace(std::string(head), std::move(child)).first;
  }
  insert(*it->second, depth + 1, tail, parents, fg);
}

void Theme::rank(Node& node) {
  // The pointers lead into this node's own rules, so an insert after ranking could leave them
  // dangling.
  node.ranked.clear();
  for (const Rule& r : node.with_parents) node.ranked.push_back(&r);
  node.ranked.push_back(&node.main);
  std::stable_sort(node.ranked.begin(), node.ranked.end(),
                   [](const Rule* a, const Rule* b) { return by_specificity(*a, *b) < 0; });
  for (auto& [name, child] : node.children) rank(*child);
}

const std::vector<const Theme::Rule*>& Theme::candidates(std::string_view scope) const {
  const Node* node = &root_;
  // Stops at the deepest branch the theme knows: if "string" has no child "other", "string.other"
  // gets the rules of "string".
  while (!scope.empty()) {
    const std::size_t dot = scope.find('.');
    auto it = node->children.find(scope.substr(0, dot));
    if (it == node->children.end()) break;
    node = it->second.get();
    scope = dot == std::string_view::npos ? std::string_view{} : scope.substr(dot + 1);
  }
  return node->ranked;
}

Foreground Theme::resolve(const ScopeStack* parent, std::string_view scope, Foreground inherited) const {
  // The first rule that fits decides even when it has no colour: the scope then keeps the
  // inherited one, and less specific rules are not tried.
  for (const Rule* r : candidates(scope)) {
    if (!parents_match(parent, r->parents)) continue;
    return r->foreground != 0 ? r->foreground : inherited;
  }
  return inherited;
}

}  // namespace tui::syntax
