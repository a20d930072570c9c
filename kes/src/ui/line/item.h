// The match list: one item per file header, matching line, context line
// and file end, with the submatches that the user selects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "rg/de/message.h"

namespace ui::line::item {

enum class ItemKind { Begin, End, Match, Context };

struct SubItem {
  rg::de::SubMatch sub_match;
  std::size_t index = 0;
  bool selected = true;
};

struct Item {
  rg::de::RgMessage message;
  ItemKind kind = ItemKind::Begin;
  std::vector<SubItem> sub_items;
  std::size_t index = 0;
};

struct BuiltItems {
  std::vector<Item> items;
  std::optional<rg::de::Summary> summary;
};

// The first summary ends the list: what follows it is dropped.
BuiltItems build_items(std::vector<rg::de::RgMessage> messages);

}  // namespace ui::line::item
