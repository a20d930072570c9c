/*
 * Holds grammar sources and themes in memory and finds them by name. A definition maps a name to a
 * scope name, and that scope name keys a cache of compiled grammars filled on demand, with the
 * compiler reading its sources back through two callbacks over the raw list. Only the cache is
 * locked, so definitions have to be added before threads share the set.
 */
#include "tui/syntax/syntax_set.h"

#include <algorithm>

#include "tui/syntax/embedded.h"

namespace tui::syntax {

SyntaxSet::SyntaxSet(std::vector<RawGrammar> grammars) : raw_(std::move(grammars)) {
  // Both callbacks hold `this`, which stays valid because the mutex member makes the set neither
  // copyable nor movable. The returned view points into `raw_`, which is left unchanged after
  // construction.
  source_.lookup = [this](std::string_view scope) -> std::optional<std::string_view> {
    for (const RawGrammar& g : raw_)
      if (g.scope_name == scope) return std::string_view(g.json);
    return std::nullopt;
  };
  source_.injections = [this](std::string_view scope) {
    std::vector<std::string> out;
    for (const RawGrammar& g : raw_)
      if (std::find(g.inject_to.begin(), g.inject_to.end(), scope) != g.inject_to.end()) out.push_back(g.scope_name);
    return out;
  };
}

std::unique_ptr<SyntaxSet> SyntaxSet::built_in() {
  std::vector<RawGrammar> raw;
  for (const EmbeddedGrammar& g : embedded_grammars()) {
    RawGrammar r{std::string(g.scope_name), std::string(g.json), {}};
    for (std::string_view s : g.inject_to) r.inject_to.emplace_back(s);
    raw.push_back(std::move(r));
  }
  auto set = std::make_unique<SyntaxSet>(std::move(raw));
  // Every carried grammar by its own name, then the names users pick,
  // which win where the two agree.
  for (const EmbeddedGrammar& g : embedded_grammars()) set->add(std::string(g.display_name), std::string(g.scope_name));
  for (const EmbeddedSyntax& s : embedded_syntaxes()) set->add(std::string(s.name), std::string(s.scope_name));
  return set;
}

void SyntaxSet::add(std::string name, std::string scope_name) {
  definitions_.push_back({std::move(name), std::move(scope_name)});
}

// The pointer is into a vector, so a later add() may invalidate it.
const SyntaxSet::Definition* SyntaxSet::find(std::string_view name) const {
  for (auto it = definitions_.rbegin(); it != definitions_.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

const Grammar* SyntaxSet::grammar(const Definition& definition) const {
  // Held through the load as well, so a second thread asking for the same grammar waits instead of
  // compiling it again. The source callbacks do not take this mutex, so they can run under it.
  std::lock_guard lock(mutex_);
  auto it = compiled_.find(definition.scope_name);
  // A null result is stored like any other, so a failed load is not tried again.
  if (it == compiled_.end())
    it = compiled_.emplace(definition.scope_name, Grammar::load(definition.scope_name, source_)).first;
  return it->second.get();
}

std::unique_ptr<ThemeSet> ThemeSet::built_in() {
  Themes themes;
  for (const EmbeddedTheme& t : embedded_themes()) themes[std::string(t.name)] = Theme::parse(t.json);
  return std::make_unique<ThemeSet>(std::move(themes));
}

std::shared_ptr<const Theme> ThemeSet::find(std::string_view name) const {
  auto it = themes_.find(name);
  return it == themes_.end() ? nullptr : it->second;
}

std::vector<std::string> ThemeSet::names() const {
  std::vector<std::string> out;
  for (const auto& [name, theme] : themes_) out.push_back(name);
  return out;
}

}  // namespace tui::syntax
