// Parsing small snippets for the node-kind tests, straight through
// tree-sitter, and finding nodes in them by text and kind.
#pragma once

#include <gtest/gtest.h>
#include <tree_sitter/api.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "code/language.h"

namespace diff::nodes::testing {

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

  std::string_view text(TSNode node) const {
    uint32_t start = ts_node_start_byte(node);
    return std::string_view(source_).substr(start, ts_node_end_byte(node) - start);
  }

  // The first node in preorder with this kind (and this text, when given).
  std::optional<TSNode> find(std::string_view kind,
                             std::optional<std::string_view> text = {}) const {
    if (!ok()) return std::nullopt;
    return find_below(root(), kind, text);
  }

  // Indented kinds of the whole tree, for failure messages.
  std::string dump() const {
    std::string out;
    if (ok()) dump_below(root(), 0, out);
    return out;
  }

 private:
  std::optional<TSNode> find_below(TSNode node, std::string_view kind,
                                   std::optional<std::string_view> text) const {
    if (kind == ts_node_type(node) && (!text || *text == this->text(node))) return node;
    for (uint32_t i = 0, n = ts_node_child_count(node); i < n; ++i) {
      if (auto hit = find_below(ts_node_child(node, i), kind, text)) return hit;
    }
    return std::nullopt;
  }

  void dump_below(TSNode node, int depth, std::string& out) const {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += ts_node_type(node);
    if (ts_node_child_count(node) == 0) out += " \"" + std::string(text(node)) + "\"";
    out += '\n';
    for (uint32_t i = 0, n = ts_node_child_count(node); i < n; ++i) {
      dump_below(ts_node_child(node, i), depth + 1, out);
    }
  }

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
