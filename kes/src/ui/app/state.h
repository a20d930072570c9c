// The App's modes and what ends its loop.
#pragma once

#include <cstddef>
#include <string>

namespace ui::app {

struct AppUiState {
  enum class Kind { Help, SelectMatches, InputReplacement, ConfirmReplacement };
  Kind kind = Kind::SelectMatches;
  // The replacement being edited and the cursor in characters, for the
  // last two kinds.
  std::string text{};
  std::size_t cursor = 0;

  // "InputReplacement(\"abc\", 3)" and the like.
  std::string debug() const;
};

enum class ExitState { Running, Cancel, Accept };

enum class Movement { PrevMatch, NextMatch, PrevLine, NextLine, PrevFile, NextFile, PageDown, PageUp };

}  // namespace ui::app
