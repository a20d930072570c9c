// The grammars and themes built into the program, as JSON text.
#pragma once

#include <span>
#include <string_view>

namespace tui::syntax {

struct EmbeddedGrammar {
  std::string_view display_name;
  std::string_view scope_name;
  std::string_view json;
  // Root scopes this grammar injects itself into.
  std::span<const std::string_view> inject_to;
};

// A syntax users pick by name, and the root scope of its grammar.
struct EmbeddedSyntax {
  std::string_view name;
  std::string_view scope_name;
};

struct EmbeddedTheme {
  std::string_view name;
  std::string_view json;
};

std::span<const EmbeddedGrammar> embedded_grammars();
std::span<const EmbeddedSyntax> embedded_syntaxes();
std::span<const EmbeddedTheme> embedded_themes();

}  // namespace tui::syntax
