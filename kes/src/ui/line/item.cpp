#include "ui/line/item.h"

#include <type_traits>

namespace ui::line::item {

BuiltItems build_items(std::vector<rg::de::RgMessage> messages) {
  BuiltItems built;
  built.items.reserve(messages.size());
  for (auto& message : messages) {
    if (auto* summary = std::get_if<rg::de::Summary>(&message)) {
      built.summary = std::move(*summary);
      break;
    }
    Item item;
    item.index = built.items.size();
    std::visit(
        [&](const auto& m) {
          using T = std::decay_t<decltype(m)>;
          if constexpr (std::is_same_v<T, rg::de::Begin>) item.kind = ItemKind::Begin;
          if constexpr (std::is_same_v<T, rg::de::End>) item.kind = ItemKind::End;
          if constexpr (std::is_same_v<T, rg::de::Context>) item.kind = ItemKind::Context;
          if constexpr (std::is_same_v<T, rg::de::Match>) {
            item.kind = ItemKind::Match;
            item.sub_items.reserve(m.submatches.size());
            for (std::size_t i = 0; i < m.submatches.size(); ++i) {
              item.sub_items.push_back(SubItem{m.submatches[i], i, true});
            }
          }
        },
        message);
    item.message = std::move(message);
    built.items.push_back(std::move(item));
  }
  return built;
}

}  // namespace ui::line::item
