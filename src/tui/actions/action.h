// The viewer's messages: what input, background jobs and dialogs ask the
// App to do, applied one by one after each event.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "diff/text/render_options.h"
#include "review/types.h"
#include "tui/actions/diff_session_data.h"
#include "tui/theme/palette.h"
#include "tui/theme/theme_config.h"
#include "tui/widgets/code_viewer/highlight.h"

namespace tui::actions {

struct DirEntryInfo {
  std::string name;
  std::string path;
  bool is_dir = false;
  friend bool operator==(const DirEntryInfo&, const DirEntryInfo&) = default;
};

struct DiffReadyOutcome {
  DiffSessionData data;
  // Both texts coloured on the job thread; none when that failed or the
  // texts are long enough to be coloured after they are shown.
  widgets::code_viewer::HighlightPair highlight;
  friend bool operator==(const DiffReadyOutcome&, const DiffReadyOutcome&) = default;
};
struct DiffFailedOutcome {
  std::string message;
  friend bool operator==(const DiffFailedOutcome&, const DiffFailedOutcome&) = default;
};
using DiffOutcome = std::variant<DiffReadyOutcome, DiffFailedOutcome>;

#define VELTRANE_EMPTY_ACTION(Name) \
  struct Name {                     \
    friend bool operator==(const Name&, const Name&) = default; \
  }

VELTRANE_EMPTY_ACTION(Tick);
VELTRANE_EMPTY_ACTION(Render);
struct Resize {
  std::uint16_t width = 0, height = 0;
  friend bool operator==(const Resize&, const Resize&) = default;
};
VELTRANE_EMPTY_ACTION(Quit);
VELTRANE_EMPTY_ACTION(Suspend);
struct Error {
  std::string text;
  friend bool operator==(const Error&, const Error&) = default;
};
struct CopyToClipboard {
  std::string text;
  friend bool operator==(const CopyToClipboard&, const CopyToClipboard&) = default;
};
struct DirectoryListed {
  std::string directory;
  std::vector<DirEntryInfo> entries;
  friend bool operator==(const DirectoryListed&, const DirectoryListed&) = default;
};
struct FileSelected {
  std::string path;
  friend bool operator==(const FileSelected&, const FileSelected&) = default;
};
VELTRANE_EMPTY_ACTION(DialogCancelled);
struct ReviewFileSelected {
  review::ReviewTarget target;
  std::size_t index = 0;
  friend bool operator==(const ReviewFileSelected&, const ReviewFileSelected&) = default;
};
struct StartDiff {
  std::string before, after;
  friend bool operator==(const StartDiff&, const StartDiff&) = default;
};
struct DiffComputed {
  std::uint64_t generation = 0;
  DiffOutcome outcome;
  friend bool operator==(const DiffComputed&, const DiffComputed&) = default;
};
struct DiffReady {
  DiffSessionData data;
  widgets::code_viewer::HighlightPair highlight;
  friend bool operator==(const DiffReady&, const DiffReady&) = default;
};
struct DiffFailed {
  std::string text;
  friend bool operator==(const DiffFailed&, const DiffFailed&) = default;
};
struct ThemeChanged {
  theme::OverlayTheme theme;
  friend bool operator==(const ThemeChanged&, const ThemeChanged&) = default;
};
struct SyntaxThemeChanged {
  std::string name;
  friend bool operator==(const SyntaxThemeChanged&, const SyntaxThemeChanged&) = default;
};
struct SyntaxHighlightingChanged {
  bool on = false;
  friend bool operator==(const SyntaxHighlightingChanged&, const SyntaxHighlightingChanged&) = default;
};
struct NodeHighlightChanged {
  bool on = false;
  friend bool operator==(const NodeHighlightChanged&, const NodeHighlightChanged&) = default;
};
struct PanelLayoutChanged {
  theme::PanelLayout layout;
  friend bool operator==(const PanelLayoutChanged&, const PanelLayoutChanged&) = default;
};
struct SearchSubmitted {
  std::string query;
  friend bool operator==(const SearchSubmitted&, const SearchSubmitted&) = default;
};
struct SearchQueryChanged {
  std::string query;
  friend bool operator==(const SearchQueryChanged&, const SearchQueryChanged&) = default;
};
struct JumpToLineSubmitted {
  std::size_t line = 0;
  friend bool operator==(const JumpToLineSubmitted&, const JumpToLineSubmitted&) = default;
};
struct RenderOptionsChanged {
  diff::text::render_options::RenderOptions options;
  friend bool operator==(const RenderOptionsChanged&, const RenderOptionsChanged&) = default;
};
struct WideColumnsChanged {
  std::uint16_t width = 0;
  friend bool operator==(const WideColumnsChanged&, const WideColumnsChanged&) = default;
};
VELTRANE_EMPTY_ACTION(SettingsClosed);
// Both panels' texts coloured again on a job thread.
struct Recoloured {
  widgets::code_viewer::HighlightPair highlight;
  friend bool operator==(const Recoloured&, const Recoloured&) = default;
};

#undef VELTRANE_EMPTY_ACTION

// In variant order: the index is the number logs and comparisons use.
using Action = std::variant<Tick, Render, Resize, Quit, Suspend, Error, CopyToClipboard, DirectoryListed,
                            FileSelected, DialogCancelled, ReviewFileSelected, StartDiff, DiffComputed,
                            DiffReady, DiffFailed, ThemeChanged, SyntaxThemeChanged,
                            SyntaxHighlightingChanged, NodeHighlightChanged, PanelLayoutChanged,
                            SearchSubmitted, SearchQueryChanged, JumpToLineSubmitted, RenderOptionsChanged,
                            WideColumnsChanged, SettingsClosed, Recoloured>;

std::string_view name(const Action& action);

}  // namespace tui::actions
