/*
 * Takes queued actions off the App's channel one at a time and applies each to the App's state,
 * panels, dialogs and terminal. The loop runs until the queue is empty, so an action sent by a
 * handler is applied in the same call. A diff passes through StartDiff, DiffComputed and then
 * DiffReady or DiffFailed, with a generation number tying each result to the latest start. The
 * first error from a handler ends the loop and is returned, and later actions stay queued.
 */
#include <fmt/format.h>

#include "common/log.h"
#include "common/utf8.h"
#include "tui/app/app.h"
#include "tui/theme/storage.h"

namespace tui::app {

namespace {

// Counts code points, not bytes, by skipping UTF-8 continuation bytes, whose top two bits are 10.
// For "é", stored as C3 A9, C3 counts and A9 does not, which gives 1.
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
  // An option missing from this comparison is only repainted when it changes, so any option that
  // alters the diff's result has to be listed here.
  return a.whole_pair_updates != b.whole_pair_updates || a.paint_reindent_only_moves != b.paint_reindent_only_moves ||
         a.paint_displaced_moves != b.paint_displaced_moves || a.paint_resized_moves != b.paint_resized_moves ||
         a.whole_identifier_updates != b.whole_identifier_updates ||
         a.changed_trailing_whitespace != b.changed_trailing_whitespace ||
         a.whole_word_updates != b.whole_word_updates;
}

}  // namespace

common::Result<void> App::handle_actions(term::Terminal& terminal) {
  while (auto action = action_rx.try_recv()) {
    // Tick and Render are the regular traffic of the loop. If a Render marked the App dirty, each
    // drawn frame would ask for another one; a Tick sets the flag itself when it needs to.
    if (!std::holds_alternative<actions::Tick>(*action) && !std::holds_alternative<actions::Render>(*action)) {
      LOGF_DEBUG("action {}", actions::name(*action));
      dirty = true;
    }
    // Asked before the action is moved into apply().
    const bool ready = std::holds_alternative<actions::DiffReady>(*action);
    if (auto done = apply(std::move(*action), terminal); !done) return done;
    // The cursor can go back only now, when apply() has put the new texts into the panels. The
    // saved position is cleared first, so it serves one diff and not the next one too.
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

namespace {

// One handler per action type, and no catch-all: a new type does not
// compile until it is handled.
template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
// Lets the class take its base types from the lambdas passed in, as their types have no names to
// write out.
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace

// The action is owned here and reaches the handlers as a mutable reference, so they can move its
// contents out.
common::Result<void> App::apply(actions::Action action, term::Terminal& terminal) {
  using namespace actions;
  using Done = common::Result<void>;
  return std::visit(
      Overloaded{
          [&](Tick&) -> Done {
            // Counts down and asks for a redraw only on the tick that reaches zero: from 3, the
            // third tick sets dirty. At zero the first test stops the count from wrapping.
            if (notice_ticks > 0 && --notice_ticks == 0) dirty = true;
            return {};
          },
          [&](Render&) -> Done { return render(terminal); },
          [&](Resize& resize) -> Done {
            // The terminal must have its new size before the frame is drawn.
            if (auto done = terminal.resize({resize.width, resize.height}); !done) return done;
            if (auto done = render(terminal); !done) return done;
            // The panels follow the terminal's height and the layout's width rule.
            const auto height = static_cast<std::uint16_t>(resize.height > 2 ? resize.height - 2 : 0);
            // Two rows are kept back from the panels: 20 rows leave 18. Two rows or fewer give 0,
            // where a plain subtraction would wrap round in the unsigned type.
            diff_viewer.before.height = diff_viewer.after.height = height;
            using theme::PanelLayout;
            // Without a setting the limit is 160 columns. In the Auto layout a width of 159 gives
            // one panel and 160 gives two; Single ignores the width.
            const std::uint16_t wide = diff_viewer.wide_columns.value_or(160);
            diff_viewer.single_panel = diff_viewer.layout == PanelLayout::Single ||
                                       (diff_viewer.layout == PanelLayout::Auto && resize.width < wide);
            return {};
          },
          [&](Quit&) -> Done {
            quit = true;
            return {};
          },
          [&](Suspend&) -> Done {
            suspend = true;
            return {};
          },
          [&](Error& error) -> Done {
            LOGF_ERROR("{}", error.text);
            status = error.text;
            return {};
          },
          [&](CopyToClipboard& copy) -> Done {
            // The text goes to the clipboard as a control sequence written to the terminal. The
            // count is set only after the write succeeds, so a failed copy is not reported as
            // done.
            if (auto done = terminal.write_raw(clipboard_sequence(copy.text)); !done) return done;
            copied_chars = char_count(copy.text);
            return {};
          },
          [&](DirectoryListed& listed) -> Done {
            // A listing can arrive after the dialog has closed, or be refused by accept_listing();
            // either way nothing changes.
            if (file_dialog && file_dialog->accept_listing(listed.directory, std::move(listed.entries))) {
              dirty = true;
            }
            return {};
          },
          [&](FileSelected& file) -> Done {
            file_dialog.reset();
            // Takes the panel and clears it in one step, so it is not left for the next dialog
            // even when loading the file fails and returns early.
            if (const auto panel = std::exchange(dialog_panel, std::nullopt)) {
              if (auto done = select_file_for_panel(*panel, file.path); !done) return done;
            }
            mode = AppMode::Viewer;
            return {};
          },
          [&](DialogCancelled&) -> Done {
            // Typing in the search box has already replaced the matches, so cancelling finds those
            // of the last submitted search again, or clears them when there was none. This is
            // tested before close_dialogs(), while it is still known which dialog was open.
            if (search_modal) {
              auto& panel = diff_viewer.active_panel();
              panel.search_matches =
                  last_search ? find_matches(panel, *last_search) : decltype(panel.search_matches){};
            }
            close_dialogs();
            return {};
          },
          [&](ReviewFileSelected& selected) -> Done {
            // The position below is built from the open dialog, so a selection without one is
            // ignored.
            if (!review_dialog) return {};
            ReviewPosition position{review_dialog->root, selected.target.set,
                                    review_dialog->files_of(selected.target.set), selected.index};
            // The dialog is let go only after the position has opened; on an error it is still
            // there.
            if (auto done = open_review_position(std::move(position)); !done) return done;
            review_dialog.reset();
            mode = AppMode::Viewer;
            return {};
          },
          [&](StartDiff& start) -> Done {
            // A setting that needs a new diff keeps the settings menu on screen.
            if (!settings_menu) mode = AppMode::Diffing;
            diff_started = std::chrono::steady_clock::now();
            notice.reset();
            line_counts.reset();
            plain_text_fallback = false;
            // Raised before the new job starts, so results still on their way from earlier jobs no
            // longer match.
            ++generation;
            start_diff(start.before, start.after);
            return {};
          },
          [&](DiffComputed& computed) -> Done {
            // If diff 4 is started while diff 3 still runs, the report of 3 is dropped here and
            // cannot cover the newer one.
            if (computed.generation != generation) return {};
            if (auto* ready = std::get_if<DiffReadyOutcome>(&computed.outcome)) {
              // Sent on as an action of its own and not installed here, because handle_actions()
              // puts the saved cursor back when it sees a DiffReady.
              return action_tx.send(DiffReady{std::move(ready->data), std::move(ready->highlight)});
            }
            return action_tx.send(DiffFailed{std::get<DiffFailedOutcome>(computed.outcome).message});
          },
          [&](DiffReady& ready) -> Done {
            install_diff(ready.data, ready.highlight);
            return {};
          },
          [&](DiffFailed& failed) -> Done {
            LOGF_ERROR("diff failed: {}", failed.text);
            status = failed.text;
            // As with StartDiff, an open settings menu keeps its mode.
            if (!settings_menu) mode = AppMode::Viewer;
            diff_started.reset();
            line_counts.reset();
            notice.reset();
            plain_text_fallback = false;
            return {};
          },
          [&](ThemeChanged& themed) -> Done {
            theme = themed.theme;
            diff_viewer.theme = themed.theme;
            // The open menu paints its example from its own copy of the theme.
            if (settings_menu) settings_menu->highlighting.theme = themed.theme;
            theme::save_theme(themed.theme);
            return {};
          },
          [&](SyntaxThemeChanged& syntax) -> Done {
            syntax_theme = syntax.name;
            diff_viewer.set_syntax_theme(syntax.name);
            recolour();
            theme::save_syntax_theme(syntax.name);
            return {};
          },
          [&](NodeHighlightChanged& node) -> Done {
            diff_viewer.node_highlight = node.on;
            theme::save_node_highlight(node.on);
            return {};
          },
          [&](SyntaxHighlightingChanged& syntax_on) -> Done {
            // Unlike the syntax theme, this switch is not saved by its handler.
            diff_viewer.syntax_highlighting = syntax_on.on;
            recolour();
            return {};
          },
          [&](Recoloured& recoloured) -> Done {
            // Made for texts or settings the panels no longer show: dropped.
            (void)diff_viewer.take_highlight(recoloured.highlight);
            return {};
          },
          [&](PanelLayoutChanged& layout) -> Done {
            diff_viewer.layout = layout.layout;
            theme::save_panel_layout(layout.layout);
            return {};
          },
          [&](SearchSubmitted& submitted) -> Done {
            // An empty query clears the highlights; the last search stays to be
            // repeated.
            if (!submitted.query.empty()) last_search = submitted.query;
            auto& panel = diff_viewer.active_panel();
            panel.search_matches = find_matches(panel, submitted.query);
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
            return {};
          },
          [&](SearchQueryChanged& changed) -> Done {
            // Shows matches while the query is typed. The cursor and last_search are left alone,
            // so cancelling can return to the earlier search.
            auto& panel = diff_viewer.active_panel();
            panel.search_matches = find_matches(panel, changed.query);
            if (search_modal) search_modal->match_count = panel.search_matches.size();
            return {};
          },
          [&](JumpToLineSubmitted& jump) -> Done {
            diff_viewer.jump_to_line(jump.line);
            goto_input.reset();
            mode = AppMode::Viewer;
            return {};
          },
          [&](RenderOptionsChanged& options) -> Done {
            // Copied before the new options overwrite it, since the comparison below needs both.
            const RenderOptions previous = diff_viewer.options;
            diff_viewer.options = options.options;
            diff_viewer.apply_render_options();
            theme::save_render_options(options.options);
            // Without two paths there is nothing to diff again, and the new options only change
            // the painting.
            if (needs_rediff(previous, options.options) && before_path && after_path) {
              // Must come before the new diff replaces the texts; handle_actions() uses the saved
              // position after the next DiffReady.
              remember_cursor();
              return action_tx.send(StartDiff{*before_path, *after_path});
            }
            return {};
          },
          [&](WideColumnsChanged& wide) -> Done {
            diff_viewer.wide_columns = wide.width;
            // The width is written to the config file just below, so that becomes its source.
            wide_columns_source = WideColumnsSource::ConfigFile;
            theme::save_wide_columns(wide.width);
            return {};
          },
          [&](SettingsClosed&) -> Done {
            settings_menu.reset();
            mode = AppMode::Viewer;
            return {};
          },
      },
      action);
}

}  // namespace tui::app
