#include "tui/actions/action.h"

#include <array>

namespace tui::actions {

std::string_view name(const Action& action) {
  static constexpr std::array<std::string_view, std::variant_size_v<Action>> kNames = {
      "Tick",          "Render",          "Resize",
      "Quit",          "Suspend",         "Error",
      "CopyToClipboard", "DirectoryListed", "FileSelected",
      "DialogCancelled", "ReviewFileSelected", "StartDiff",
      "DiffComputed",  "DiffReady",       "DiffFailed",
      "ThemeChanged",  "SyntaxThemeChanged", "SyntaxHighlightingChanged",
      "NodeHighlightChanged", "PanelLayoutChanged", "SearchSubmitted",
      "SearchQueryChanged", "JumpToLineSubmitted", "RenderOptionsChanged",
      "WideColumnsChanged", "SettingsClosed", "Recoloured",
  };
  return kNames[action.index()];
}

}  // namespace tui::actions
