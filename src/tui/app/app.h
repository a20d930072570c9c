// Everything the interactive viewer knows, owned by the loop and touched
// only from it. Events become state changes and actions; actions are
// applied after each event; frames are drawn from the state.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/error.h"
#include "common/term/graphics_picker.h"
#include "common/term/terminal.h"
#include "diff/text/render_options.h"
#include "diff/text/summary.h"
#include "review/types.h"
#include "review/workspace.h"
#include "tui/actions/action.h"
#include "tui/actions/channel.h"
#include "tui/app/diff_job.h"
#include "tui/app/recolour_job.h"
#include "tui/color_depth.h"
#include "tui/components/content_viewer/content_viewer.h"
#include "tui/components/diff_viewer.h"
#include "tui/components/file_dialog.h"
#include "tui/components/help_modal.h"
#include "tui/components/review_dialog.h"
#include "tui/components/settings_menu.h"
#include "tui/events.h"
#include "tui/theme/palette.h"
#include "tui/theme/theme_config.h"

namespace tui::app {

using components::diff_viewer::Panel;
using diff::text::render_options::RenderOptions;

enum class AppMode : std::uint8_t { Viewer, FileDialog, Settings, Diffing, Help, Search, GoToLine, Review };

using components::settings_menu::WideColumnsSource;

struct ReviewPosition {
  std::filesystem::path root;
  review::ChangeSet set;
  std::vector<review::ChangedFile> files;
  std::size_t index = 0;
};

struct SearchModal {
  std::optional<std::size_t> match_count;
  std::string query;
  std::optional<std::string> previous;
  // Typed into: Enter on an emptied field then clears the highlights
  // instead of repeating the previous search.
  bool edited = false;
};

using components::help_modal::HelpModal;

using components::review_dialog::ReviewDialog;

// A workspace removed with its files when its owner goes.
struct OwnedWorkspace {
  review::Workspace workspace;
  explicit OwnedWorkspace(review::Workspace w) : workspace(std::move(w)) {}
  ~OwnedWorkspace() { workspace.remove(); }
  OwnedWorkspace(const OwnedWorkspace&) = delete;
  OwnedWorkspace& operator=(const OwnedWorkspace&) = delete;
};

// A content viewer put aside while one of its members is in the code
// panels, with the paths it was opened for.
struct OuterContent {
  components::content_viewer::ContentViewer viewer;
  std::optional<std::string> before_path;
  std::optional<std::string> after_path;
};

struct RestoreCursor {
  Panel panel;
  std::size_t line;
  std::size_t column;
};

// What the four line counts of the status bar hold, per side.
struct LineCounts {
  std::size_t removed = 0;  // before lines with a delete
  std::size_t added = 0;    // after lines with an insert
  std::size_t changed_before = 0;
  std::size_t changed_after = 0;
};

class App {
 public:
  App();

  components::diff_viewer::DiffViewer diff_viewer;
  std::optional<SearchModal> search_modal;
  std::optional<std::string> goto_input;
  std::optional<ReviewDialog> review_dialog;
  std::optional<components::file_dialog::FileDialog> file_dialog;
  std::optional<components::settings_menu::SettingsMenu> settings_menu;
  std::unique_ptr<OwnedWorkspace> review_workspace;
  // Where opened members are written for the code panels.
  std::unique_ptr<OwnedWorkspace> member_workspace;
  std::optional<components::content_viewer::ContentViewer> content_viewer;
  std::optional<OuterContent> outer_content;
  // How pictures reach this terminal; absent until detection found one.
  std::optional<term::graphics::Picker> picker;
  // Asks the terminal how pictures reach it; set once the screen is ours.
  // Asking can take seconds on a terminal that never answers, so it is done
  // only when the first picture view opens.
  std::function<std::optional<term::graphics::Picker>()> detect_picker;
  bool picker_detected = false;
  // Runs detection the first time, when it can.
  void ensure_picker();
  std::optional<ReviewPosition> review_position;
  actions::Sender action_tx;
  actions::Receiver action_rx;
  std::optional<std::string> last_search;
  std::optional<std::pair<std::string, std::size_t>> editor_request;
  std::vector<theme::RecentPair> recent_pairs;
  std::optional<std::string> syntax_theme;
  std::optional<std::string> before_path;
  std::optional<std::string> after_path;
  std::optional<std::string> status;
  std::optional<std::size_t> copied_chars;
  std::optional<LineCounts> line_counts;
  double tick_rate = 4;
  double frame_rate = 60;
  std::optional<RenderOptions> render_options_override;
  std::uint64_t generation = 0;
  std::optional<std::chrono::steady_clock::time_point> diff_started;
  std::optional<RestoreCursor> restore_cursor;
  std::optional<HelpModal> help;
  AppMode mode = AppMode::Viewer;
  bool dirty = false;
  bool quit = false;
  bool suspend = false;
  // The panel the file selector chooses a file for.
  std::optional<Panel> dialog_panel;
  WideColumnsSource wide_columns_source = WideColumnsSource::Default;
  theme::OverlayTheme theme = theme::OverlayTheme::Dracula;
  std::optional<diff::text::summary::DiffSummary> notice;
  std::uint8_t notice_ticks = 0;
  bool plain_text_fallback = false;
  color_depth::ColorDepth color_depth = color_depth::ColorDepth::TrueColor;
  DiffJobs diff_jobs;
  RecolourJobs recolour_jobs;

  // Events (the handling of one terminal input).
  common::Result<void> handle_event(const events::Event& event);
  // Applies every queued action, drawing on `terminal` for Render.
  common::Result<void> handle_actions(term::Terminal& terminal);
  common::Result<void> render(term::Terminal& terminal);
  void draw_viewer(term::Buffer& buffer, term::Rect area);

  // Opening files.
  common::Result<void> select_file_for_panel(Panel panel, const std::string& path);
  common::Result<void> open_files(const std::string& before, const std::string& after);
  // Whether the pair was taken as content: a viewer opened or its internal
  // failure reported in the status line.
  common::Result<bool> open_content_pair(const std::string& before, const std::string& after);
  // A text member of the content viewer, in the code panels; the viewer is
  // put aside for Backspace to bring back.
  common::Result<void> open_member(const components::member_viewer::OpenRequest& request);
  static std::optional<std::string> unshowable(const std::string& path);

  // Review navigation.
  void open_review();
  common::Result<void> open_review_position(ReviewPosition position);
  common::Result<void> step_review_file(int direction);

  void start_diff(const std::string& before, const std::string& after);
  // Both panels coloured again under the current settings on a job thread;
  // they keep what they show until the result is in.
  void recolour();
  // The active panel's cursor, to come back to once the next diff is in.
  void remember_cursor();

 private:
  explicit App(std::pair<actions::Sender, actions::Receiver> ends);
  common::Result<void> handle_key(const term::KeyEvent& key);
  common::Result<void> handle_viewer_key(const term::KeyEvent& key, bool& handled);
  common::Result<void> handle_content_key(const term::KeyEvent& key, bool& handled);
  common::Result<void> handle_mode_key(const term::KeyEvent& key);
  void handle_mouse(const term::MouseEvent& mouse);
  common::Result<void> apply(actions::Action action, term::Terminal& terminal);
  void install_diff(const actions::DiffSessionData& data, const widgets::code_viewer::HighlightPair& highlight = {});
  void record_pair(const std::string& before, const std::string& after);
  void close_dialogs();
  void open_settings(components::settings_menu::Tab tab);
};

// "[minimal]", "[indentation off; whole updates on]" and the like; none for
// the Extended preset.
std::optional<std::string> render_options_badge(const RenderOptions& options);

// The status bar's left part, its pieces joined.
std::string status_text(const App& app);

// ESC ] 52 ; c ; base64 BEL.
std::string clipboard_sequence(std::string_view text);


}  // namespace tui::app
