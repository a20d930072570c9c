// Scope selectors of grammar injections: "L:source.js -comment, R:text.html".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tui::syntax {

// Scope names from the outermost in.
using ScopeNames = std::vector<std::string_view>;

struct SelectorMatcher {
  std::function<bool(const ScopeNames&)> matches;
  int priority = 0;  // -1 for "L:", 1 for "R:"
};

// One matcher per comma-separated alternative.
std::vector<SelectorMatcher> parse_selector(std::string_view selector);

// Whether `scope` is `prefix` or lies below it ("a.b" under "a").
bool scope_matches(std::string_view scope, std::string_view prefix);

}  // namespace tui::syntax
