// Parsed snippets for the embedded-code tests, with their string nodes
// picked by kind and position in preorder.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <tree_sitter/api.h>

#include "code/code.h"

namespace diff::embedded::testing {

struct Snippet {
  code::Code code;

  Snippet(code::Language language, std::string_view text) : code(code::Code::from_string(text, language)) {}

  // The nth node of `kind` in preorder; throws when there is none.
  TSNode node(std::string_view kind, std::size_t nth = 0) const {
    if (!code.tree) throw std::out_of_range("no tree");
    std::vector<TSNode> stack{code.tree.root_node()};
    while (!stack.empty()) {
      const TSNode n = stack.back();
      stack.pop_back();
      if (kind == ts_node_type(n) && nth-- == 0) return n;
      for (std::uint32_t i = ts_node_child_count(n); i > 0; --i) stack.push_back(ts_node_child(n, i - 1));
    }
    throw std::out_of_range("no such node");
  }
};

}  // namespace diff::embedded::testing
