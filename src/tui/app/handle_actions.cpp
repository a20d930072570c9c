#include <fmt/format.h>

#include "common/log.h"
#include "common/utf8.h"
#include "tui/app/app.h"
#include "tui/theme/storage.h"

namespace tui::app {

namespace {

std::size_t char_count(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::vector<diff::text_range::TextRange> find_matches(const components::diff_viewer::CodeViewer& panel,
                                                      std::string_view query) {
  return panel.find_matches(query);
}

// Options whose change needs a new diff, not only a new paint.
bool needs_rediff(const RenderOptions& a, const RenderOptions& b) {
  return a.whole_pair_updates != b.whole_pair_updates || a.paint_reindent_only_moves != b.paint_reindent_only_moves ||
         a.paint_displaced_moves != b.paint_displaced_moves || a.paint_resized_moves != b.paint_resized_moves ||
         a.whole_identifier_updates != b.whole_identifier_updates ||
         a.changed_trailing_whitespace != b.changed_trailing_whitespace ||
         a.whole_word_updates != b.whole_word_updates;
}

}  // namespace

common::Result<void> App::handle_actions(term::Terminal& terminal) {
  while (auto action = action_rx.try_recv()) {
    if (!std::holds_alternative<actions::Tick>(*action) && !std::holds_alternative<actions::Render>(*action)) {
      LOGF_DEBUG("action {}", actions::name(*action));
      dirty = true;
    }
    const bool ready = std::holds_alternative<actions::DiffReady>(*action);
    if (auto done = apply(std::move(*action), terminal); !done) return done;
    if (ready && restore_cursor) {
      const RestoreCursor r = *restore_cursor;
      restore_cursor.reset();
      diff_viewer.active = r.panel;
      diff_viewer.active_panel().set_cursor_position(r.line, r.column);
      diff_viewer.sync_cross_highlight();
    }
  }
  return {};
}

common::Result<void> App::apply(actions::Action action, term::Terminal& terminal) {
  using namespace actions;
  if (std::holds_alternative<Tick>(action)) {
    if (notice_ticks > 0 && --notice_ticks == 0) dirty = true;
  } else if (std::holds_alternative<Render>(action)) {
    return render(terminal);
  } else if (const auto* resize = std::get_if<Resize>(&action)) {
    if (auto done = terminal.resize({resize->width, resize->height}); !done) return done;
    if (auto done = render(terminal); !done) return done;
  } else if (std::holds_alternative<Quit>(action)) {
    quit = true;
  } else if (std::holds_alternative<Suspend>(action)) {
    suspend = true;
  } else if (const auto* error = std::get_if<Error>(&action)) {
    LOGF_ERROR("{}", error->text);
    status = error->text;
  } else if (const auto* copy = std::get_if<CopyToClipboard>(&action)) {
    if (auto done = terminal.write_raw(clipboard_sequence(copy->text)); !done) return done;
    copied_chars = char_count(copy->text);
  } else if (auto* listed = std::get_if<DirectoryListed>(&action)) {
    if (file_dialog && file_dialog->accept_listing(listed->directory, std::move(listed->entries))) dirty = true;
  } else if (const auto* file = std::get_if<FileSelected>(&action)) {
    file_dialog.reset();
    if (const auto panel = std::exchange(dialog_panel, std::nullopt)) {
      if (auto done = select_file_for_panel(*panel, file->path); !done) return done;
    }
    mode = AppMode::Viewer;
  } else if (std::holds_alternative<DialogCancelled>(action)) {
    if (search_modal) {
      auto& panel = diff_viewer.active_panel();
      panel.search_matches = last_search ? find_matches(panel, *last_search) : decltype(panel.search_matches){};
    }
    close_dialogs();
  } else if (const auto* selected = std::get_if<ReviewFileSelected>(&action)) {
    if (!review_dialog) return {};
    ReviewPosition position{review_dialog->root, selected->target.set,
                            review_dialog->files_of(selected->target.set), selected->index};
    if (auto done = open_review_position(std::move(position)); !done) return done;
    review_dialog.reset();
    mode = AppMode::Viewer;
  } else if (const auto* start = std::get_if<StartDiff>(&action)) {
    // A setting that needs a new diff keeps the settings menu on screen.
    if (!settings_menu) mode = AppMode::Diffing;
    diff_started = std::chrono::steady_clock::now();
    notice.reset();
    line_counts.reset();
    plain_text_fallback = false;
    ++generation;
    start_diff(start->before, start->after);
  } else if (auto* computed = std::get_if<DiffComputed>(&action)) {
    if (computed->generation != generation) return {};
    if (auto* ready = std::get_if<DiffReadyOutcome>(&computed->outcome)) {
      return action_tx.send(DiffReady{std::move(ready->data), std::move(ready->highlight)});
    }
    return action_tx.send(DiffFailed{std::get<DiffFailedOutcome>(computed->outcome).message});
  } else if (const auto* ready = std::get_if<DiffReady>(&action)) {
    install_diff(ready->data, ready->highlight);
  } else if (const auto* failed = std::get_if<DiffFailed>(&action)) {
    LOGF_ERROR("diff failed: {}", failed->text);
    status = failed->text;
    if (!settings_menu) mode = AppMode::Viewer;
    diff_started.reset();
    line_counts.reset();
    notice.reset();
    plain_text_fallback = false;
  } else if (const auto* themed = std::get_if<ThemeChanged>(&action)) {
    theme = themed->theme;
    diff_viewer.theme = themed->theme;
    if (settings_menu) settings_menu->highlighting.theme = themed->theme;
    theme::save_theme(themed->theme);
  } else if (const auto* syntax = std::get_if<SyntaxThemeChanged>(&action)) {
    syntax_theme = syntax->name;
    diff_viewer.set_syntax_theme(syntax->name);
    recolour();
    theme::save_syntax_theme(syntax->name);
  } else if (const auto* node = std::get_if<NodeHighlightChanged>(&action)) {
    diff_viewer.node_highlight = node->on;
    theme::save_node_highlight(node->on);
  } else if (const auto* syntax_on = std::get_if<SyntaxHighlightingChanged>(&action)) {
    diff_viewer.syntax_highlighting = syntax_on->on;
    recolour();
  } else if (const auto* recoloured = std::get_if<Recoloured>(&action)) {
    // Made for texts or settings the panels no longer show: dropped.
    (void)diff_viewer.take_highlight(recoloured->highlight);
  } else if (const auto* layout = std::get_if<PanelLayoutChanged>(&action)) {
    diff_viewer.layout = layout->layout;
    theme::save_panel_layout(layout->layout);
  } else if (const auto* submitted = std::get_if<SearchSubmitted>(&action)) {
    // An empty query clears the highlights; the last search stays to be
    // repeated.
    if (!submitted->query.empty()) last_search = submitted->query;
    auto& panel = diff_viewer.active_panel();
    panel.search_matches = find_matches(panel, submitted->query);
    if (!panel.search_matches.empty()) {
      const auto at = std::pair{panel.cursor().line, panel.cursor().column};
      const auto* target = &panel.search_matches.front();
      for (const auto& m : panel.search_matches) {
        if (std::pair{m.start_line, m.start_column} >= at) {
          target = &m;
          break;
        }
      }
      panel.set_cursor_position(target->start_line, target->start_column);
      diff_viewer.sync_cross_highlight();
      diff_viewer.show_counterpart();
    }
    search_modal.reset();
    mode = AppMode::Viewer;
  } else if (const auto* changed = std::get_if<SearchQueryChanged>(&action)) {
    auto& panel = diff_viewer.active_panel();
    panel.search_matches = find_matches(panel, changed->query);
    if (search_modal) search_modal->match_count = panel.search_matches.size();
  } else if (const auto* jump = std::get_if<JumpToLineSubmitted>(&action)) {
    diff_viewer.jump_to_line(jump->line);
    goto_input.reset();
    mode = AppMode::Viewer;
  } else if (const auto* options = std::get_if<RenderOptionsChanged>(&action)) {
    const RenderOptions previous = diff_viewer.options;
    diff_viewer.options = options->options;
    diff_viewer.apply_render_options();
    theme::save_render_options(options->options);
    if (needs_rediff(previous, options->options) && before_path && after_path) {
      remember_cursor();
      return action_tx.send(StartDiff{*before_path, *after_path});
    }
  } else if (const auto* wide = std::get_if<WideColumnsChanged>(&action)) {
    diff_viewer.wide_columns = wide->width;
    wide_columns_source = WideColumnsSource::ConfigFile;
    theme::save_wide_columns(wide->width);
  } else if (std::holds_alternative<SettingsClosed>(action)) {
    settings_menu.reset();
    mode = AppMode::Viewer;
  }
  // The panels follow the terminal's height and the layout's width rule.
  if (const auto* resize = std::get_if<Resize>(&action)) {
    const auto height = static_cast<std::uint16_t>(resize->height > 2 ? resize->height - 2 : 0);
    diff_viewer.before.height = diff_viewer.after.height = height;
    using theme::PanelLayout;
    const std::uint16_t wide = diff_viewer.wide_columns.value_or(160);
    diff_viewer.single_panel = diff_viewer.layout == PanelLayout::Single ||
                               (diff_viewer.layout == PanelLayout::Auto && resize->width < wide);
  }
  return {};
}

}  // namespace tui::app
