// Syntax definitions by name and the grammars behind them, and the colour
// themes by name. Both are read-only once built; grammars are compiled on
// first use, once, and shared by every thread after.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/syntax/grammar.h"
#include "tui/syntax/theme.h"

namespace tui::syntax {

struct RawGrammar {
  std::string scope_name;
  std::string json;
  std::vector<std::string> inject_to;
};

class SyntaxSet {
 public:
  struct Definition {
    std::string name;
    std::string scope_name;
  };

  explicit SyntaxSet(std::vector<RawGrammar> grammars);
  // The grammars and syntaxes built into the program.
  static std::unique_ptr<SyntaxSet> built_in();

  // Definitions are searched from the last added back.
  void add(std::string name, std::string scope_name);
  const Definition* find(std::string_view name) const;
  const std::vector<Definition>& definitions() const { return definitions_; }

  // The compiled grammar of a definition; null when it cannot be loaded.
  const Grammar* grammar(const Definition& definition) const;

 private:
  std::vector<RawGrammar> raw_;
  std::vector<Definition> definitions_;
  GrammarSource source_;
  mutable std::mutex mutex_;
  mutable std::map<std::string, std::unique_ptr<Grammar>, std::less<>> compiled_;
};

class ThemeSet {
 public:
  using Themes = std::map<std::string, std::shared_ptr<const Theme>, std::less<>>;
  explicit ThemeSet(Themes themes) : themes_(std::move(themes)) {}
  static std::unique_ptr<ThemeSet> built_in();

  std::shared_ptr<const Theme> find(std::string_view name) const;
  // Sorted by name.
  std::vector<std::string> names() const;

 private:
  Themes themes_;
};

}  // namespace tui::syntax
