#include "tui/app/app.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "code/code.h"
#include "common/file.h"
#include "common/log.h"
#include "diff/content/format.h"
#include "diff/text/summary.h"
#include "review/workspace.h"
#include "tui/headless/printable.h"
#include "tui/panic_guard.h"
#include "tui/settings_examples.h"
#include "tui/theme/location.h"
#include "tui/theme/storage.h"
#include "tui/widgets/code_viewer/highlight.h"

namespace tui::app {

namespace {

constexpr std::size_t kRecentPairs = 9;

bool under_temp_directory(const std::string& path) {
  std::error_code ec;
  const auto temp = std::filesystem::weakly_canonical(review::temp_directory(), ec);
  const auto file = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  if (ec) return false;
  auto [t, f] = std::mismatch(temp.begin(), temp.end(), file.begin(), file.end());
  return t == temp.end();
}

}  // namespace

App::App() : App(actions::channel()) {}

App::App(std::pair<actions::Sender, actions::Receiver> ends)
    : action_tx(std::move(ends.first)), action_rx(std::move(ends.second)) {}

std::optional<std::string> App::unshowable(const std::string& path) {
  auto bytes = common::read_file(path);
  if (!bytes) {
    return fmt::format("Failed to read file {}: {}", headless::printable_path(path), bytes.error().message());
  }
  if (!code::decode_text(*bytes)) {
    return fmt::format("Binary file {} - nothing to show as text", headless::printable_path(path));
  }
  return std::nullopt;
}

common::Result<void> App::select_file_for_panel(Panel panel, const std::string& path) {
  review_position.reset();
  outer_content.reset();
  content_viewer.reset();
  if (auto bytes = common::read_file(path); bytes && diff::content::sniff(*bytes)) {
    // Content is opened as a pair, never diffed as text.
    (panel == Panel::Before ? before_path : after_path) = path;
    if (!before_path || !after_path) return {};
    auto taken = open_content_pair(*before_path, *after_path);
    if (!taken) return std::unexpected(std::move(taken.error()));
    if (!*taken) {
      auto reason = unshowable(*before_path);
      status = reason ? std::move(reason) : unshowable(*after_path);
    }
    return {};
  }
  // A file that cannot be shown leaves the panel as it was.
  if (auto reason = unshowable(path)) {
    status = std::move(reason);
    return {};
  }
  auto& viewer = diff_viewer.panel(panel);
  if (auto loaded = viewer.load_file(path); !loaded) {
    status = loaded.error().message();
    return {};
  }
  (panel == Panel::Before ? before_path : after_path) = path;
  if (before_path && after_path) return action_tx.send(actions::StartDiff{*before_path, *after_path});
  return {};
}

void App::ensure_picker() {
  if (picker_detected || !detect_picker) return;
  picker_detected = true;
  picker = detect_picker();
}

common::Result<bool> App::open_content_pair(const std::string& before, const std::string& after) {
  ensure_picker();
  term::graphics::Picker settings = picker.value_or(term::graphics::default_picker());
  const panic_guard::Running guard;
  auto before_bytes = common::read_file(before);
  auto after_bytes = common::read_file(after);
  if (!before_bytes || !after_bytes) return false;
  auto built = components::content_viewer::ContentViewer::from_bytes(
      {headless::printable_path(before), headless::printable_path(after)}, *before_bytes, *after_bytes,
      std::move(settings));
  if (!built) {
    status = fmt::format("internal error while decoding {}: {}", headless::printable_path(before),
                         built.error().message());
    return true;
  }
  if (!*built) return false;
  content_viewer = std::move(*built);
  status.reset();
  before_path = before;
  after_path = after;
  return true;
}

common::Result<void> App::open_member(const components::member_viewer::OpenRequest& request) {
  if (!member_workspace) {
    auto created = review::Workspace::create();
    if (!created) return std::unexpected(std::move(created.error()));
    member_workspace = std::make_unique<OwnedWorkspace>(std::move(*created));
  }
  // Only the name's ordinary components: "../", absolute and empty names
  // stay inside the workspace.
  std::string name = review::contained_relative_path(request.key);
  if (name.empty()) name = "member";
  const review::Workspace& workspace = member_workspace->workspace;
  auto before_file = workspace.write("before", name, request.before);
  if (!before_file) return std::unexpected(std::move(before_file.error()));
  auto after_file = workspace.write("after", name, request.after);
  if (!after_file) return std::unexpected(std::move(after_file.error()));

  std::optional<components::content_viewer::ContentViewer> viewer = std::move(content_viewer);
  content_viewer.reset();
  std::optional<std::string> old_before = before_path, old_after = after_path;
  before_path.reset();
  after_path.reset();
  if (auto done = select_file_for_panel(Panel::Before, before_file->string()); !done) return done;
  if (auto done = select_file_for_panel(Panel::After, after_file->string()); !done) return done;
  if (viewer) outer_content.emplace(OuterContent{std::move(*viewer), std::move(old_before), std::move(old_after)});
  return {};
}

common::Result<void> App::open_files(const std::string& before, const std::string& after) {
  if (auto done = select_file_for_panel(Panel::Before, before); !done) return done;
  return select_file_for_panel(Panel::After, after);
}

void App::start_diff(const std::string& before, const std::string& after) {
  diff_jobs.submit(DiffRequest{before, after, diff_viewer.options, generation, diff_viewer.highlight_settings()},
                   action_tx);
}

void App::recolour() {
  const auto& before = diff_viewer.before;
  const auto& after = diff_viewer.after;
  auto started = recolour_jobs.submit({before.path.value_or(""), before.text(), after.path.value_or(""), after.text(),
                                       diff_viewer.highlight_settings()},
                                      action_tx);
  // Without a job thread the colours are still owed.
  if (!started) diff_viewer.rebuild_highlight();
}

void App::remember_cursor() {
  const auto& panel = diff_viewer.active_panel();
  if (panel.line_count() == 0) return;
  restore_cursor = RestoreCursor{diff_viewer.active, panel.cursor().line, panel.cursor().column};
}

void App::record_pair(const std::string& before, const std::string& after) {
  if (under_temp_directory(before) || under_temp_directory(after)) return;
  // Absolute, so that the start screen can reopen the pair from anywhere.
  std::error_code ec;
  const theme::RecentPair pair{std::filesystem::absolute(before, ec).lexically_normal(),
                               std::filesystem::absolute(after, ec).lexically_normal()};
  std::erase(recent_pairs, pair);
  recent_pairs.insert(recent_pairs.begin(), pair);
  if (recent_pairs.size() > kRecentPairs) recent_pairs.resize(kRecentPairs);
  theme::record_recent_pair(pair.first, pair.second);
}

void App::install_diff(const actions::DiffSessionData& data, const widgets::code_viewer::HighlightPair& highlight) {
  using diff::text::render_options::TextOperation;
  using diff::text::summary::DiffSummary;
  if (!settings_menu) mode = AppMode::Viewer;
  diff_started.reset();
  status.reset();
  record_pair(data.before_path, data.after_path);
  notice = diff::text::summary::summarize_diff(data.before_contents, data.after_contents, data.before_ranges,
                                               data.after_ranges);
  if (notice == DiffSummary::RefactorMovedOnly && data.comment_only) notice = DiffSummary::CommentOnly;
  notice_ticks = notice ? 16 : 0;
  plain_text_fallback = data.plain_text_fallback;
  if (!diff_viewer.install(data, highlight)) recolour();
  LineCounts counts;
  for (auto op : diff::text::summary::line_operations(diff_viewer.before.ranges(), diff_viewer.before.line_count())) {
    if (op == TextOperation::Delete) ++counts.removed;
    if (op == TextOperation::Update || op == TextOperation::Move) ++counts.changed_before;
  }
  for (auto op : diff::text::summary::line_operations(diff_viewer.after.ranges(), diff_viewer.after.line_count())) {
    if (op == TextOperation::Insert) ++counts.added;
    if (op == TextOperation::Update || op == TextOperation::Move) ++counts.changed_after;
  }
  line_counts = counts;
}

void App::open_settings(components::settings_menu::Tab tab) {
  using namespace components;
  const auto& active = diff_viewer.active_panel();
  settings_menu.emplace(settings_menu::SettingsMenu{
      tab,
      // A picture or container pair has no code to paint an example for.
      render_options_dialog::RenderOptionsDialog(
          diff_viewer.options, diff_viewer.node_highlight, theme,
          content_viewer ? nullptr : &settings_examples::example_for(active.path.has_value(), active.language)),
      settings_menu::LayoutSettings{0, diff_viewer.wide_columns.value_or(160), 0, diff_viewer.layout,
                                    wide_columns_source},
      theme_dialog::ThemeDialog(theme, widgets::code_viewer::THEME_SET->names(), syntax_theme,
                                diff_viewer.syntax_highlighting)});
  mode = AppMode::Settings;
}

void App::close_dialogs() {
  search_modal.reset();
  goto_input.reset();
  review_dialog.reset();
  file_dialog.reset();
  settings_menu.reset();
  help.reset();
  dialog_panel.reset();
  mode = AppMode::Viewer;
}

std::optional<std::string> render_options_badge(const RenderOptions& options) {
  using diff::text::render_options::RenderOptions;
  static constexpr std::array<std::string_view, 10> kLabels = {
      "indentation",  "punctuation",    "whole updates",   "re-indented moves", "displaced moves",
      "reshaped moves", "whole names",  "spaces between",  "trailing spaces",   "whole words",
  };
  RenderOptions extended;
  for (std::size_t i = 0; i < 10; ++i) *extended.field(i) = i != 2;
  if (options == extended) return std::nullopt;
  bool all_off = true;
  for (std::size_t i = 0; i < 10; ++i) all_off = all_off && !*options.field(i);
  if (all_off) return "[minimal]";
  std::vector<std::string> parts;
  for (const bool wanted : {false, true}) {
    std::vector<std::string_view> labels;
    for (std::size_t i = 0; i < 10; ++i) {
      if (*options.field(i) != *extended.field(i) && *options.field(i) == wanted) labels.push_back(kLabels[i]);
    }
    if (!labels.empty()) parts.push_back(fmt::format("{} {}", fmt::join(labels, ", "), wanted ? "on" : "off"));
  }
  return fmt::format("[{}]", fmt::join(parts, "; "));
}


std::string clipboard_sequence(std::string_view text) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out = "\x1b]52;c;";
  std::size_t i = 0;
  for (; i + 3 <= text.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(text[i]) << 16) | (static_cast<unsigned char>(text[i + 1]) << 8) |
                       static_cast<unsigned char>(text[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(v >> shift) & 63];
  }
  if (const std::size_t rest = text.size() - i; rest > 0) {
    unsigned v = static_cast<unsigned char>(text[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(text[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  out += '\x07';
  return out;
}

}  // namespace tui::app
