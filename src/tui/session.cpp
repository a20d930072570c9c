/*
 * Runs one interactive session from start-up until the user quits or the terminal goes. run_tui
 * opens the pair, applies the configuration, enters the screen and hands the App to run_loop. Each
 * pass of run_steps waits for an event, lets the App handle it and its actions, and then serves
 * the requests left in the App's fields: editor_request, suspend and quit. Errors travel up as
 * Result values, except that run_loop drops them once the terminal has gone.
 */
#include "tui/session.h"

#include <fmt/format.h>
#include <unistd.h>

#include <charconv>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "common/file.h"
#include "common/process.h"
#include "common/utf8.h"
#include "diff/content/content_diff.h"
#include "tui/app/app.h"
#include "tui/components/picture_viewer/detect_graphics.h"
#include "tui/logging.h"
#include "tui/quit_signal.h"
#include "tui/theme/location.h"
#include "tui/theme/storage.h"
#include "tui/ui.h"

namespace tui {

namespace {

using diff::text::render_options::RenderOptions;

bool blank(std::string_view s) { return s.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos; }

// A variable that is set, UTF-8 and not blank.
std::optional<std::string> usable(const char* value) {
  // The null test comes first because the other two tests read the string.
  if (value == nullptr || !common::is_valid_utf8(value) || blank(value)) return std::nullopt;
  return std::string(value);
}

// An unreadable file makes this false, so run_tui goes on to its unshowable and open_files steps,
// which can report the reason.
bool is_content_pair(const std::string& before, const std::string& after) {
  auto b = common::read_file(before);
  auto a = common::read_file(after);
  return b && a && diff::content::pair_kind(*b, *a).is_content();
}

// Needs app.render_options_override to be set already, and runs before the first layout is worked
// out from wide_columns.
void apply_configuration(app::App& app) {
  const theme::ConfigLocation location = theme::config_file();
  const theme::ThemeConfig config = theme::load_from(location);
  app.theme = config.theme;
  app.diff_viewer.theme = config.theme;
  app.diff_viewer.layout = config.layout;
  // The environment wins over the file, and the file over 160. With 120 in the file, a variable of
  // 200 gives 200, while 30 is rejected and gives 120; a file value of 2000 is out of range and
  // gives 160.
  if (auto env = wide_columns_from_env(std::getenv("VELTRANE_WIDE_COLUMNS"))) {
    app.diff_viewer.wide_columns = *env;
    app.wide_columns_source = app::WideColumnsSource::Environment;
  } else if (config.wide_columns && *config.wide_columns >= 40 && *config.wide_columns <= 1000) {
    app.diff_viewer.wide_columns = *config.wide_columns;
    app.wide_columns_source = app::WideColumnsSource::ConfigFile;
  } else {
    app.diff_viewer.wide_columns = 160;
    app.wide_columns_source = app::WideColumnsSource::Default;
  }
  app.diff_viewer.node_highlight = config.node_highlight;
  // The override replaces the saved options as a whole; nothing is merged at this point.
  app.diff_viewer.options = app.render_options_override.value_or(config.render_options);
  app.diff_viewer.apply_render_options();
  theme::set_custom_palette(config.custom_palette);
  if (!config.syntax_theme.empty()) {
    app.syntax_theme = config.syntax_theme;
    app.diff_viewer.syntax_theme = config.syntax_theme;
  }
  std::vector<theme::RecentPair> pairs = config.recent_pairs;
  // A project-local file does not supply the recent pairs; they are read again from the user's own
  // file.
  if (location.project_local) pairs = theme::load_from({theme::user_config_file(), false}).recent_pairs;
  std::error_code ec;
  for (const auto& pair : pairs) {
    // With an error code passed in, exists does not throw: a path that cannot be checked counts as
    // missing, and its pair is left out.
    if (std::filesystem::exists(pair.first, ec) && std::filesystem::exists(pair.second, ec)) {
      app.recent_pairs.push_back(pair);
    }
  }
}

common::Result<void> launch_editor(app::App& app, ui::UI& ui) {
  // The caller must have checked that a request is present, since it is dereferenced untested. The
  // exchange clears it, so the next pass does not start the editor again.
  const auto [path, line] = *std::exchange(app.editor_request, std::nullopt);
  const char* visual = std::getenv("VISUAL");
  const char* editor = std::getenv("EDITOR");
  // Entry 3 is the program name, which the failure report below relies on.
  const std::vector<std::string> argv = editor_command(visual, editor, path, line);
  if (auto done = ui.exit(); !done) return done;
  common::Command command;
  command.argv = argv;
  // The editor takes over the terminal itself, which is why the screen is left first.
  command.stdin_mode = command.stdout_mode = command.stderr_mode = common::Stdio::Inherit;
  auto ran = common::run_process(command);
  // The outcome in ran is looked at only after the screen is back, so that a failed start can be
  // shown in the status.
  if (auto done = ui.enter(); !done) return done;
  if (auto done = ui.redraw_from_scratch(); !done) return done;
  ui.restart_timers();
  // An editor that never started changed nothing, and a new diff would
  // clear the report.
  if (auto failure = editor_failure(ran, argv[3])) {
    app.status = std::move(failure);
  } else if (app.before_path && app.after_path) {
    // Any exit status other than 126 and 127 leads here, so an editor that ended with 1 still has
    // the files compared again.
    app.remember_cursor();
    if (auto sent = app.action_tx.send(actions::StartDiff{*app.before_path, *app.after_path}); !sent) return sent;
  }
  app.dirty = true;
  return app.action_tx.send(actions::Render{});
}

common::Result<void> suspend(app::App& app, ui::UI& ui) {
  // Cleared first, or the next pass would suspend again.
  app.suspend = false;
  if (auto done = ui.exit(); !done) return done;
  ::kill(::getpid(), SIGTSTP);
  // By default SIGTSTP stops the process, so this runs once a SIGCONT, such as the one from the
  // shell's fg, resumes it.
  if (auto done = ui.enter(); !done) return done;
  if (auto done = ui.redraw_from_scratch(); !done) return done;
  ui.restart_timers();
  app.dirty = true;
  return app.action_tx.send(actions::Render{});
}

common::Result<void> run_steps(app::App& app, ui::UI& ui, bool& ended) {
  for (;;) {
    auto event = ui.next_event(ended);
    if (!event) return std::unexpected(std::move(event.error()));
    // Tested right after the wait, which a signal interrupts. The rest of the pass still runs
    // before the quit takes effect.
    if (ended || quit_signal::requested()) app.quit = true;
    if (*event) {
      // Only a failure matters here: no event is handled when the terminal's size cannot be read.
      if (auto size = ui.size(); !size) return std::unexpected(std::move(size.error()));
      if (auto done = app.handle_event(**event); !done) return done;
    }
    // Runs on passes without an event too.
    if (auto done = app.handle_actions(ui.terminal()); !done) return done;
    if (app.editor_request) {
      if (auto done = launch_editor(app, ui); !done) return done;
    }
    if (app.suspend) {
      if (auto done = suspend(app, ui); !done) return done;
    }
    // Tested last, so an editor or suspend request from the same pass is served first.
    if (app.quit) return ui.exit();
  }
}

// A terminal that went (its input ended, it hung up) ends the session as a
// quit does, whatever failed on the way: the failures are only those of
// writing to a screen that is no longer there.
common::Result<void> run_loop(app::App& app, ui::UI& ui) {
  // Kept outside run_steps so that it can still be read when that returns an error.
  bool ended = false;
  auto ran = run_steps(app, ui, ended);
  if (ended || ui.hung_up()) {
    ui.abandon();
    return {};
  }
  return ran;
}

}  // namespace

// Minimal wins over extended, and both ignore the saved options. The three single flags are then
// OR-ed in, so they can turn an option on but not off: minimal with whole_words leaves just
// whole_word_updates true.
std::optional<RenderOptions> render_options_override(const SessionOptions& o) {
  std::optional<RenderOptions> base;
  if (o.minimal) {
    base.emplace();
    // The pointer from field is dereferenced unchecked, so each index from 0 to 9 has to name an
    // option.
    for (std::size_t i = 0; i < 10; ++i) *base->field(i) = false;
  } else if (o.extended) {
    base.emplace();
    for (std::size_t i = 0; i < 10; ++i) *base->field(i) = i != 2;
  } else if (o.whole_updates || o.whole_words || o.paint_reindent_moves) {
    base = theme::load_render_options();
  }
  if (!base) return std::nullopt;
  base->whole_pair_updates = base->whole_pair_updates || o.whole_updates;
  base->paint_reindent_only_moves = base->paint_reindent_only_moves || o.paint_reindent_moves;
  base->whole_word_updates = base->whole_word_updates || o.whole_words;
  return base;
}

// Accepts a whole number from 40 to 1000 with blanks around it and one leading plus sign, so "
// +120 " gives 120. Anything else gives no value, and apply_configuration falls back to the file.
std::optional<std::uint16_t> wide_columns_from_env(const char* value) {
  if (value == nullptr || !common::is_valid_utf8(value)) return std::nullopt;
  std::string_view s = value;
  const auto first = s.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string_view::npos) return std::nullopt;
  s = s.substr(first, s.find_last_not_of(" \t\n\r\f\v") - first + 1);
  // from_chars does not accept a plus sign, so it is removed by hand.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  std::uint16_t n = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  // "120px" fails because parsing stops before the end, 70000 because it overflows 16 bits, and a
  // lone "+" because nothing is left.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || n < 40 || n > 1000) return std::nullopt;
  return n;
}

std::vector<std::string> editor_command(const char* visual, const char* editor, const std::string& path,
                                        std::size_t line) {
  // A VISUAL that is unset, blank or not UTF-8 falls through to EDITOR, and that to vi.
  const std::string program = usable(visual).value_or(usable(editor).value_or("vi"));
  // A relative path under "." can never be read as an option.
  const std::string file = !path.empty() && path.front() == '/' ? path : (std::filesystem::path(".") / path).string();
  // The program is unquoted in the script, so the shell splits it: "vi -R" runs vi with -R. The
  // fourth entry becomes $0, which leaves the line and the file for "$@", where a path with spaces
  // stays one argument.
  return {"sh", "-c", program + " \"$@\"", program, fmt::format("+{}", line), file};
}

// An error in ran means the command itself could not be run. No value tells launch_editor that it
// may compare the files again.
std::optional<std::string> editor_failure(const common::Result<common::ProcessOutput>& ran,
                                          std::string_view program) {
  if (!ran) return fmt::format("failed to launch editor '{}': {}", program, ran.error().message());
  const int code = ran->status.code;
  if (code == 127) return fmt::format("editor '{}' was not found (exit status 127)", program);
  if (code == 126) return fmt::format("editor '{}' could not be run (exit status 126)", program);
  return std::nullopt;
}

common::Result<void> run_tui(const std::optional<std::pair<std::string, std::string>>& paths,
                             const SessionOptions& options) {
  if (auto logged = initialize_logging(); !logged) return logged;
  ui::install_panic_hook();
  // Installed before the screen is entered; by default either signal would end the process without
  // restoring it.
  quit_signal::install();
  app::App app;
  app.tick_rate = options.tick_rate;
  app.frame_rate = options.frame_rate;
  app.render_options_override = render_options_override(options);
  if (paths) {
    bool content = false;
    if (is_content_pair(paths->first, paths->second)) {
      auto taken = app.open_content_pair(paths->first, paths->second);
      if (!taken) return std::unexpected(std::move(taken.error()));
      // A false result sends the pair down the ordinary file path below.
      content = *taken;
    }
    if (!content) {
      // Nothing is drawn for a pair whose files cannot be shown.
      for (const std::string& path : {paths->first, paths->second}) {
        if (auto reason = app::App::unshowable(path)) return common::fail(*reason);
      }
      if (auto opened = app.open_files(paths->first, paths->second); !opened) return opened;
    }
    // A status left by opening the pair becomes the error, while there is still no screen to show
    // it on.
    if (app.status) return common::fail(*app.status);
  }
  if (options.review) app.open_review();
  apply_configuration(app);

  auto ui = ui::UI::create();
  if (!ui) return std::unexpected(std::move(ui.error()));
  (*ui)->set_rates(app.tick_rate, app.frame_rate);
  app.color_depth = (*ui)->depth();
  if (auto entered = (*ui)->enter(); !entered) return entered;
  // Stored as a function, so detection does not run on this line.
  app.detect_picker = [] { return components::picture_viewer::detect_graphics().picker; };
  // Before the first frame, so that no picture is drawn the wrong way.
  if (app.content_viewer) {
    app.ensure_picker();
    if (app.picker) app.content_viewer->set_picker(*app.picker);
  }

  auto size = (*ui)->size();
  if (!size) return std::unexpected(std::move(size.error()));
  const std::uint16_t wide = app.diff_viewer.wide_columns.value_or(160);
  // With wide at 160, an Auto layout starts with a single panel at 159 columns but not at 160.
  app.diff_viewer.single_panel = app.diff_viewer.layout == theme::PanelLayout::Single ||
                                 (app.diff_viewer.layout == theme::PanelLayout::Auto && size->width < wide);
  // One row less than the terminal: 24 gives 23. Without the test, a height of 0 would wrap to
  // 65535.
  const auto height = static_cast<std::uint16_t>(size->height > 1 ? size->height - 1 : 0);
  app.diff_viewer.before.height = app.diff_viewer.after.height = height;
  app.dirty = true;

  auto ran = run_loop(app, **ui);
  // The UI is destroyed before the reports are printed, whether or not the loop failed.
  ui->reset();
  ui::print_deferred_reports(stderr);
  return ran;
}

}  // namespace tui
