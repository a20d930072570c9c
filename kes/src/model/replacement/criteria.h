// What the writing step is given: the result list with its selections, the
// replacement, the encoding the user named and the matcher for groups.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/replacement/capture_matcher.h"
#include "ui/line/item.h"

namespace model::replacement {

// rg's expansion of the replacement for each submatch it gave.
using RgExpansions = std::unordered_map<const ui::line::item::SubItem*, std::string>;

struct ReplacementCriteria {
  ui::line::item::ItemList items;
  std::string replacement;
  std::optional<std::string> encoding_label;
  std::optional<CaptureMatcher> capture_matcher;
  // When present, it gives every replacement instead of the matcher.
  std::optional<RgExpansions> rg_expansions{};
};

}  // namespace model::replacement
