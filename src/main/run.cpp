/*
 * Carries one run from its parsed arguments to an exit status, or to an error left to the caller.
 * run() deals with commands and git's unmerged path first, checks the path count and then picks a
 * road. text_road settles the record tag and runs diff_pair through contained(); diff_pair reads
 * the pair and sends it to the binary, container, JSON or text writer. viewer_road lets
 * settle_before_viewer end runs that have nothing for the viewer, then opens the session. Both
 * roads rely on the earlier count check, since pair_paths accepts only 2, 7 or 9 paths.
 */
#include "main/run.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "diff/content/content_diff.h"
#include "main/completions.h"
#include "main/contained_run.h"
#include "main/git_configure.h"
#include "main/graphics_probe.h"
#include "main/jj_configure.h"
#include "main/man_page.h"
#include "main/pair_paths.h"
#include "main/road.h"
#include "main/run_binary.h"
#include "main/tagged.h"
#include "main/text_options.h"
#include "tui/app/diff_job.h"
#include "tui/headless/pair.h"
#include "tui/headless/printable.h"
#include "tui/headless/run.h"
#include "tui/headless/side_by_side/terminal_width.h"
#include "tui/headless/write_stdout.h"
#include "tui/json_output.h"
#include "tui/osc1717.h"
#include "tui/panic_guard.h"
#include "tui/positional.h"
#include "tui/session.h"

namespace veltrane {

namespace {

// Success becomes status 0; a failed write goes up as the error.
common::Result<int> print(const std::string& text) {
  if (auto written = tui::headless::write_stdout(text); !written) {
    return common::fail(std::move(written.error()));
  }
  return 0;
}

common::Result<int> run_util(const UtilCommand& command) {
  if (const auto* completions = std::get_if<Completions>(&command)) {
    return print(completion_script(veltrane_command(), completions->shell));
  }
  if (std::holds_alternative<Man>(command)) return print(man_page(veltrane_command()));
  // What is neither Completions nor Man ends here, so a new kind of UtilCommand would run the
  // probe unless it is tested for above.
  auto line = graphics_probe();
  if (!line) return common::fail(std::move(line.error()));
  return print(*line);
}

common::Result<int> run_command(const TopCommand& command) {
  if (std::holds_alternative<Git>(command) || std::holds_alternative<Jj>(command)) {
    auto io = configure_prompt::Terminal::standard();
    auto done = std::holds_alternative<Git>(command) ? git_configure::configure(io) : jj_configure::configure(io);
    if (!done) return common::fail(std::move(done.error()));
    return 0;
  }
  return run_util(std::get<Util>(command).command);
}

tui::headless::LayoutRequest layout_request(const Args& args) {
  using tui::headless::Layout;
  // Stacked output is asked for without a width, so the terminal width is worked out just for the
  // other layouts.
  if (args.layout == LayoutChoice::Stacked) return {Layout::Stacked, std::nullopt};
  return {args.layout == LayoutChoice::Auto ? Layout::Auto : Layout::SideBySide,
          tui::headless::side_by_side::terminal_width(args.width)};
}

// The text diff of a text pair, written in one piece.
common::Result<bool> headless_text(const Args& args, tui::headless::Pair pair,
                                   const std::optional<std::string>& tag) {
  tui::headless::RunOptions options;
  options.color = use_color(args.color, std::getenv("NO_COLOR"));
  options.context = args.context;
  options.render = render_options(args);
  options.display_names = tui::positional::display_names(args.paths);
  options.unchanged_note = tui::positional::git_change_note(args.paths);
  options.tag_path = tag;
  options.layout = layout_request(args);
  return tui::headless::run(std::move(pair), options);
}

// Reading the pair and diffing it as text or content.
common::Result<bool> diff_pair(const Args& args, Road road, const std::optional<std::string>& tag) {
  // The views point into args.paths, which outlives them; read() is handed strings of its own.
  const PairPaths paths = pair_paths(args.paths);
  auto pair = tui::headless::Pair::read(std::string(paths.before), std::string(paths.after));
  if (!pair) return std::unexpected(std::move(pair.error()));
  // Comes before the look at road, so a binary pair takes this way under JSON as well.
  if (const auto* binary = std::get_if<tui::headless::BinaryContents>(&pair->contents)) {
    auto printed = run_binary(args, paths.before, paths.after, binary->before, binary->after, tag, pair->differ,
                              binary->whole);
    if (!printed) return std::unexpected(std::move(printed.error()));
    return pair->differ;
  }
  // A reference into pair: it must not be used once *pair has been moved into one of the writers
  // below.
  const auto& texts = std::get<tui::headless::TextContents>(pair->contents);
  std::optional<diff::content::ContentDiff> content;
  if (diff::content::pair_kind(texts.before, texts.after).is_content()) {
    content = content_diff(args, texts.before, texts.after);
  }
  // A container's raw bytes (a tar's headers) are no text to show.
  if (content && std::holds_alternative<diff::content::container::ContainerDiff>(content->value)) {
    auto written = write_container_pair(args, paths.before, paths.after, std::move(*content), tag);
    if (!written) return std::unexpected(std::move(written.error()));
    return pair->differ;
  }
  // JSON is handed the content result along with the pair, so the notice below is printed for the
  // text road alone.
  if (road == Road::Json) {
    return tui::json_output::run(std::move(*pair), render_options(args), std::move(content));
  }
  if (content) {
    const std::string notice = tui::positional::content_notice(args.paths, paths.before, paths.after, *content);
    if (auto written = tui::headless::write_stdout(tagged(notice, tag)); !written) {
      return std::unexpected(std::move(written.error()));
    }
  }
  return headless_text(args, std::move(*pair), tag);
}

common::Result<int> text_road(const Args& args, Road road) {
  tui::panic_guard::install_quiet_hook();
  bool records = false;
  // Under JSON records stays false, and tag_path then yields no tag.
  if (road != Road::Json && tui::osc1717::negotiated()) {
    // Written ahead of the diff output; a failed write ends the run before the pair is read.
    if (auto written = tui::headless::write_stdout("\x1b]1717;1\x1b\\"); !written) {
      return common::fail(std::move(written.error()));
    }
    records = true;
  }
  const std::optional<std::string> tag = tag_path(args.paths, records);
  // The guard lives only as long as this lambda, so it is gone when finish_contained works on the
  // outcome.
  Outcome outcome = [&] {
    tui::panic_guard::Running guard;
    return contained([&] { return diff_pair(args, road, tag); });
  }();
  Finish finish = finish_contained(args, road, tag, std::move(outcome));
  // The stderr text is written and flushed ahead of the remaining stdout text. If that stdout
  // write fails, its error replaces finish.status.
  if (!finish.to_stderr.empty()) {
    std::fputs(finish.to_stderr.c_str(), stderr);
    std::fflush(stderr);
  }
  if (!finish.to_stdout.empty()) {
    if (auto written = tui::headless::write_stdout(finish.to_stdout); !written) {
      return common::fail(std::move(written.error()));
    }
  }
  return std::move(finish.status);
}

// What never reaches the viewer: a file that cannot be read ends the run
// with its error, and a pair that is neither text nor known content gets
// the binary result. None when the viewer is to open.
common::Result<std::optional<int>> settle_before_viewer(const Args& args) {
  if (args.paths.empty()) return std::nullopt;
  const PairPaths paths = pair_paths(args.paths);
  auto pair = tui::headless::Pair::read(std::string(paths.before), std::string(paths.after));
  if (!pair) return std::unexpected(std::move(pair.error()));
  const auto* binary = std::get_if<tui::headless::BinaryContents>(&pair->contents);
  // A binary pair goes on to the viewer only when it is held whole and has a known content kind;
  // one not held whole takes the binary result without its kind being asked.
  if (binary == nullptr || (binary->whole && diff::content::pair_kind(binary->before, binary->after).is_content())) {
    return std::nullopt;
  }
  auto status = run_binary(args, paths.before, paths.after, binary->before, binary->after, std::nullopt,
                           pair->differ, binary->whole);
  if (!status) return std::unexpected(std::move(status.error()));
  return *status;
}

common::Result<int> viewer_road(const Args& args) {
  auto settled = settle_before_viewer(args);
  if (!settled) return std::unexpected(std::move(settled.error()));
  // Tests whether a status is present, not its value: a settled status of 0 also returns here, and
  // an empty optional goes on to the viewer.
  if (*settled) return **settled;
  std::optional<std::pair<std::string, std::string>> pair;
  if (!args.paths.empty()) {
    const PairPaths paths = pair_paths(args.paths);
    pair.emplace(std::string(paths.before), std::string(paths.after));
  }
  tui::SessionOptions options;
  options.tick_rate = args.tui_tick_rate;
  options.frame_rate = args.tui_frame_rate;
  options.minimal = args.minimal;
  options.extended = args.extended;
  options.whole_updates = args.whole_updates;
  options.whole_words = args.whole_words;
  options.paint_reindent_moves = args.paint_reindent_moves;
  options.review = args.review;
  // Gets the paths, not the contents read above; without paths, pair is empty.
  auto ran = tui::run_tui(pair, options);
  // A diff nobody waits for may still be running: leave without running
  // the process's exit handlers under its feet.
  if (tui::app::diff_jobs_running()) {
    // _Exit does not return to the caller, so the error has to be printed here.
    if (!ran) {
      std::fputs(fmt::format("veltrane: {}\n", tui::headless::printable(common::join_chain(ran.error(), ": "))).c_str(), stderr);
    }
    // _Exit may leave stdio buffers unwritten, so both streams are flushed by hand.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(ran ? 0 : 2);
  }
  if (!ran) return std::unexpected(std::move(ran.error()));
  return 0;
}

}  // namespace

common::Result<int> run(const Args& args) {
  if (args.command) return run_command(*args.command);
  // git hands an unmerged path over alone, with nothing to compare; its own
  // diff prints this line for one.
  if (args.paths.size() == 1 && std::getenv("GIT_DIFF_PATH_TOTAL") != nullptr) {
    return print(fmt::format("* Unmerged path {}\n", tui::headless::printable_path(args.paths[0])));
  }
  if (auto count = check_path_count(args.paths.size()); !count) {
    return common::fail(std::move(count.error()));
  }
  const auto road = choose_road(args, isatty(STDOUT_FILENO) == 1);
  if (!road) return common::fail(road.error());
  if (*road == Road::Viewer) return viewer_road(args);
  return text_road(args, *road);
}

}  // namespace veltrane
