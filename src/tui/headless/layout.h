// Which text layout a headless run asks for, and the width it may use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tui::headless {

enum class Layout : std::uint8_t { Stacked, Auto, SideBySide };

struct LayoutRequest {
  Layout layout = Layout::Stacked;
  std::optional<std::size_t> width;  // unknown unless the layout needs it
};

}  // namespace tui::headless
