// kes: interactive search and replace over rg's matches.
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/help.h"
#include "cli/parse.h"
#include "common/sigpipe.h"
#include "common/term/terminal.h"
#include "common/term/tty.h"
#include "common/utf8.h"
#include "logger/logger.h"
#include "model/replacement/criteria.h"
#include "model/replacement/replacement.h"
#include "replace/perform.h"
#include "rg/exec.h"
#include "rg/expand.h"
#include "ui/app/app.h"
#include "ui/line/item.h"

namespace {

constexpr const char* kTarget = "kes";

// Set by start_logging even when logging stays off; fail_with shows it if error records are
// enabled.
std::string log_dir;

void print_err(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

// A failure after start-up: its record, its message, where the log is.
[[noreturn]] void fail_with(const std::string& message) {
  KLOG_ERROR(kTarget, "{}", message);
  print_err(message + "\n");
  // With logging off, or errors of this target filtered out, there is no record to point to, so
  // the hint is left out.
  if (logger::enabled(logger::Level::Error, kTarget)) {
    print_err(fmt::format("Logs available at: {}\n", log_dir));
  }
  std::exit(1);
}

void print_to_stdout(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// Failures here go straight to stderr and end the program, since fail_with relies on a logger that
// is not yet running. The directory is taken first because both start and fail_with use it.
void start_logging() {
  log_dir = logger::log_directory();
  const char* value = std::getenv(logger::kVariable);
  if (value == nullptr || !common::is_valid_utf8(value)) return;
  auto spec = logger::parse_spec(value);
  if (!spec) {
    print_err(fmt::format("Please pass a valid value of {0}; its syntax is described under "
                          "\"Logging\" in kes's section of the README. {1}\n",
                          logger::kVariable, spec.error().outermost()));
    std::exit(1);
  }
  if (auto started = logger::start(*spec, log_dir); !started) {
    print_err(fmt::format("Failed to initialise logger: {}\n", started.error().message()));
    std::exit(1);
  }
  KLOG_TRACE(kTarget, "--- LOGGER INITIALISED ---");
}

using Outcome = common::Result<std::optional<model::replacement::ReplacementCriteria>>;

// Runs the app on the terminal's alternate state and restores it afterwards. The result has three
// forms: an error, an empty optional when the user cancelled, or the criteria to carry out.
Outcome run_interactive(ui::line::item::ItemList items, const cli::CliArgs& args) {
  auto tty = term::tty_fd();
  if (!tty) return std::unexpected(tty.error());
  // Entering may have failed halfway, so leaving is tried anyway. Its own result is dropped, as
  // the first error is the one worth reporting.
  if (auto entered = term::enter_screen(*tty, STDOUT_FILENO, false); !entered) {
    (void)term::leave_screen(STDOUT_FILENO, false);
    return std::unexpected(entered.error());
  }
  // A placeholder that each branch below overwrites. Failures are stored here instead of returned,
  // because an early return would skip leave_screen. The inner block also ends the lives of
  // `terminal` and `out` before the screen is left.
  Outcome outcome = common::fail("no outcome");
  {
    auto size = term::terminal_size(*tty);
    term::FdWriter out(STDOUT_FILENO);
    if (!size) {
      outcome = std::unexpected(size.error());
    } else {
      term::Terminal terminal(out, *size);
      if (auto hidden = terminal.hide_cursor(); !hidden) {
        outcome = std::unexpected(hidden.error());
      } else {
        outcome = ui::app::App::run(terminal, *tty, std::move(items), args);
      }
    }
  }
  // A failed restore is reported but does not replace the outcome: criteria the user has confirmed
  // are still carried out.
  if (auto left = term::leave_screen(STDOUT_FILENO, false); !left) {
    KLOG_WARN(kTarget, "Failed to restore terminal state: {}", left.error().outermost());
    print_err(fmt::format("Failed to restore terminal state, consider running the `reset` command. "
                          "Error: {}\n",
                          left.error().outermost()));
  }
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  common::ignore_sigpipe();
  // Comes before the arguments are parsed, so that their errors reach the log as well.
  start_logging();
  // Leaves out the program name. The test covers argc of 0, where argv + 1 would lie past the end
  // of the range.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  cli::Lexer lexer(std::move(args));

  cli::CliArgs cli_args;
  common::Result<ui::line::item::ItemList> messages = common::fail("no messages");
  if (const char* json_file = std::getenv("KES_JSON_FILE")) {
    KLOG_DEBUG(kTarget, "{} set to {}; Reading messages from file", "KES_JSON_FILE",
               common::lossy_utf8(json_file));
    // Opened before the arguments are parsed, so a file that cannot be opened is reported ahead of
    // a bad argument. Messages then come from this file and rg is not run for the search.
    int fd = ::open(json_file, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      fail_with(fmt::format("Failed to open {}: {}", common::lossy_utf8(json_file),
                            std::strerror(errno)));
    }
    auto parsed = cli::parse_json_file_args(lexer);
    if (!parsed) {
      ::close(fd);
      fail_with("Failed to parse arguments: " + parsed.error().outermost());
    }
    cli_args = std::move(*parsed);
    messages = rg::exec::read_messages(fd);
    ::close(fd);
  } else {
    auto parsed = cli::parse_args(lexer);
    if (!parsed) fail_with("Failed to parse arguments: " + parsed.error().outermost());
    // Help and version end here with status 0, before rg is started.
    if (auto* early = std::get_if<cli::EarlyExit>(&*parsed)) {
      if (*early == cli::EarlyExit::Help) {
        cli::print_help();
      } else {
        print_to_stdout(cli::kVersionText);
      }
      return 0;
    }
    cli_args = std::get<cli::CliArgs>(std::move(*parsed));
    messages = rg::exec::run_rg(cli_args);
  }
  if (!messages) fail_with(messages.error().outermost());

  model::replacement::ReplacementCriteria criteria;
  if (cli_args.autoreplace) {
    // rg expands what its own syntax holds: no matcher of ours is needed.
    const bool by_rg = rg::exec::expands_with_rg(cli_args, cli_args.replacement.value_or(""));
    // The default Result is a success holding an empty optional, so when rg does the expanding the
    // code below goes on without a matcher.
    auto matcher = by_rg
                       ? common::Result<std::optional<model::replacement::CaptureMatcher>>()
                       : model::replacement::build_capture_matcher(
                             cli_args.patterns, cli_args.matching_settings, cli_args.fixed_strings);
    if (matcher) {
      // The list is moved, not copied, and `messages` is not read after this. The interactive
      // branch likewise hands its list over to the app.
      criteria.items = std::move(*messages);
      criteria.replacement = cli_args.replacement.value_or("");
      criteria.capture_matcher = std::move(*matcher);
    }
    KLOG_DEBUG(kTarget, "Running in autoreplace mode");
    if (!matcher) fail_with("Failed to prepare autoreplacements: " + matcher.error().outermost());
  } else {
    auto outcome = run_interactive(std::move(*messages), cli_args);
    if (!outcome) fail_with("An app error occurred: " + outcome.error().outermost());
    // Cancelling is not an error: nothing is replaced and the status is 0, unlike the 1 of
    // fail_with.
    if (!*outcome) {
      print_err("Cancelled\n");
      return 0;
    }
    criteria = std::move(**outcome);
  }

  // From here on both modes share one path, and what the criteria still lack is filled in from the
  // arguments.
  criteria.encoding_label = cli_args.encoding;
  // Also drops a matcher that came back from the interactive run; with fixed strings there are no
  // groups to capture.
  if (cli_args.fixed_strings) criteria.capture_matcher.reset();
  // Asked again with the final replacement, as the interactive run may return another one than the
  // command line gave. The expansions then take the matcher's place, so the matcher is cleared.
  if (rg::exec::expands_with_rg(cli_args, criteria.replacement)) {
    auto expanded = rg::exec::expand_with_rg(cli_args, criteria.replacement, criteria.items);
    if (!expanded)
      fail_with("An error occurred during replacement: " + expanded.error().outermost());
    criteria.rg_expansions = std::move(*expanded);
    criteria.capture_matcher.reset();
  }
  if (auto done = replace::perform_replacements(criteria); !done) {
    fail_with("An error occurred during replacement: " + done.error().outermost());
  }
  // The list is left for the system to reclaim: freeing a large one piece
  // by piece costs more than reading it.
  std::exit(0);
}
