// Colour themes in the editor theme format: rules from scope selectors
// ("source.js string", "comment") to colours, resolved by specificity.
// Only foregrounds are kept: nothing else of a theme is drawn.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/syntax/scope_stack.h"

namespace tui::syntax {

// "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa"; alpha is dropped.
std::optional<Foreground> parse_color(std::string_view text);

class Theme {
 public:
  // A theme that cannot be read has no rules and a black default.
  static std::shared_ptr<const Theme> parse(std::string_view json);

  Foreground default_foreground() const { return default_; }

  // The foreground of `scope` pushed onto `parent` (which may be null),
  // whose own foreground is `inherited`.
  Foreground resolve(const ScopeStack* parent, std::string_view scope, Foreground inherited) const;

  struct Rule {
    int depth = 0;
    std::vector<std::string> parents;  // innermost first; ">" marks a direct parent
    Foreground foreground = 0;
  };

 private:
  struct Node {
    Rule main;
    std::vector<Rule> with_parents;
    std::map<std::string, std::unique_ptr<Node>, std::less<>> children;
    std::vector<const Rule*> ranked;  // most specific first
  };

  void insert(Node& node, int depth, std::string_view scope, const std::optional<std::vector<std::string>>& parents,
              Foreground fg);
  static void rank(Node& node);
  const std::vector<const Rule*>& candidates(std::string_view scope) const;

  Foreground default_ = make_foreground(0, 0, 0);
  Node root_;
};

}  // namespace tui::syntax
