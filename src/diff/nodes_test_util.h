// Parsing small snippets for the node-kind tests, straight through
// tree-sitter, and finding nodes in them by text and kind.
#pragma once

#include <tree_sitter/api.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "code/language.h"

namespace diff::nodes::testing {

inline std::string_view node_text(TSNode node, std::string_view source) {
  uint32_t start = ts_node_start_byte(node);
  return source.substr(start, ts_node_end_byte(node) - start);
}

// The first node in preorder below `root` (itself included) with this kind,
// and this text when given.
inline std::optional<TSNode> find_node(TSNode root, std::string_view source, std::string_view kind,
                                       std::optional<std::string_view> text = {}) {
  if (kind == ts_node_type(root) && (!text || *text == node_text(root, source))) return root;
  for (uint32_t i = 0, n = ts_node_child_count(root); i < n; ++i) {
    if (auto hit = find_node(ts_node_child(root, i), source, kind, text)) return hit;
  }
  return std::nullopt;
}

// Indented kinds (with field names and leaf texts), for failure messages.
inline std::string dump_tree(TSNode root, std::string_view source, int depth = 0) {
  std::string out(static_cast<std::size_t>(depth) * 2, ' ');
  out += ts_node_type(root);
  if (ts_node_child_count(root) == 0) out += " \"" + std::string(node_text(root, source)) + "\"";
  out += '\n';
  for (uint32_t i = 0, n = ts_node_child_count(root); i < n; ++i) {
    if (const char* field = ts_node_field_name_for_child(root, i)) {
      out.append(static_cast<std::size_t>(depth + 1) * 2, ' ');
      out += std::string(field) + ":\n";
    }
    out += dump_tree(ts_node_child(root, i), source, depth + 1);
  }
  return out;
}

class Parsed {
 public:
  Parsed(code::Language language, std::string source)
      : source_(std::move(source)), tree_(nullptr, ts_tree_delete) {
    const TSLanguage* grammar = code::language::grammar(language);
    if (grammar == nullptr) return;
    std::unique_ptr<TSParser, decltype(&ts_parser_delete)> parser(ts_parser_new(),
                                                                  ts_parser_delete);
    if (!ts_parser_set_language(parser.get(), grammar)) return;
    tree_.reset(ts_parser_parse_string(parser.get(), nullptr, source_.data(),
                                       static_cast<uint32_t>(source_.size())));
  }

  bool ok() const { return tree_ != nullptr; }
  const std::string& source() const { return source_; }
  TSNode root() const { return ts_tree_root_node(tree_.get()); }

  std::string_view text(TSNode node) const { return node_text(node, source_); }

  // The first node in preorder with this kind (and this text, when given).
  std::optional<TSNode> find(std::string_view kind,
                             std::optional<std::string_view> text = {}) const {
    if (!ok()) return std::nullopt;
    return find_node(root(), source_, kind, text);
  }

  std::string dump() const { return ok() ? dump_tree(root(), source_) : std::string(); }

 private:
  std::string source_;
  std::unique_ptr<TSTree, decltype(&ts_tree_delete)> tree_;
};

// Whether the language's compiled-in grammar has a visible node kind of
// this name, named or anonymous.
inline bool grammar_has_kind(code::Language language, std::string_view kind) {
  const TSLanguage* grammar = code::language::grammar(language);
  if (grammar == nullptr || kind.empty() || kind == "ERROR") return false;
  auto length = static_cast<uint32_t>(kind.size());
  return ts_language_symbol_for_name(grammar, kind.data(), length, true) != 0 ||
         ts_language_symbol_for_name(grammar, kind.data(), length, false) != 0;
}

}  // namespace diff::nodes::testing
