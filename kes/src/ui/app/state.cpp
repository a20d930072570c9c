/*
 * Turns the current mode into one line of text, quoting and escaping the replacement so that a
 * newline in it shows as \n.
 */
#include "ui/app/state.h"

#include <fmt/format.h>

namespace ui::app {

std::string AppUiState::debug() const {
  switch (kind) {
    case Kind::Help: return "Help";
    case Kind::SelectMatches: return "SelectMatches";
    case Kind::InputReplacement: return fmt::format("InputReplacement({:?}, {})", text, cursor);
    case Kind::ConfirmReplacement: return fmt::format("ConfirmReplacement({:?}, {})", text, cursor);
  }
  return {};
}

}  // namespace ui::app
