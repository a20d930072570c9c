// The scopes that apply at a point of a line, innermost last, each with
// the foreground it resolves to under the theme in use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tui::syntax {

// 0xRRGGBB with bit 24 set; 0 means "not set".
using Foreground = std::uint32_t;

inline constexpr Foreground make_foreground(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return (1u << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

struct ScopeStack {
  std::shared_ptr<const ScopeStack> parent;
  std::string scope;
  Foreground foreground = 0;
};

using ScopeStackPtr = std::shared_ptr<const ScopeStack>;

}  // namespace tui::syntax
