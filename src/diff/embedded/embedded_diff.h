// One embedded layer: the decoded contents of a pair of string literals,
// compared as code of their own language, as a class list or as text.
#pragma once

#include <cstddef>
#include <vector>

#include "code/code.h"
#include "code/node_id.h"
#include "diff/ast_diff.h"

namespace diff::embedded {

struct EmbeddedDiff {
  // The decoded texts; with a tree only when the layer has a language.
  code::Code before_code;
  code::Code after_code;
  // Per decoded byte its file offset, then the end offset (Decoded::map).
  std::vector<std::size_t> before_map;
  std::vector<std::size_t> after_map;
  // Filled by the nested diff of a layer with a language; empty otherwise.
  ASTDiff diff;
  NodeId before_node = 0;
  NodeId after_node = 0;
  bool class_list = false;
  // Unknown for class lists and text layers.
  code::Language language = code::Language::Unknown;
};

}  // namespace diff::embedded
