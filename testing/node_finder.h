// Finding a node of a parsed snippet by what a reader sees in it: its kind,
// its source text and which one of them it is, counted in preorder.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "code/code.h"
#include "code/node_id.h"

namespace test_support {

// The nth node in preorder of `kind` whose source text is `text` (any text
// when absent); throws std::out_of_range when there is none.
code::NodeId find_node(const code::Code& code, std::string_view kind,
                       std::optional<std::string_view> text = {}, std::size_t nth = 0);

}  // namespace test_support
