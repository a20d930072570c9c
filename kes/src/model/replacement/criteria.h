// What the writing step is given: the result list with its selections, the
// replacement, the encoding the user named and the matcher for groups.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/replacement/capture_matcher.h"
#include "ui/line/item.h"

namespace model::replacement {

struct ReplacementCriteria {
  ui::line::item::ItemList items;
  std::string replacement;
  std::optional<std::string> encoding_label;
  std::optional<CaptureMatcher> capture_matcher;
};

}  // namespace model::replacement
