/*
 * Describes the whole command line as constant tables and turns a parsed command line into typed
 * `Args`. `parse_args` hands the root table to `cli::parse`, which gives either an exit, passed on
 * as it is, or matches keyed by the ids in the tables. Strings from the matches are then
 * converted: names become enumerators by their position in the table that listed them, and numbers
 * are parsed a second time. The tables, the enumerations and the ids used in `parse_args`
 * therefore have to change together.
 */
#include "main/args.h"

#include <algorithm>

#include <fmt/format.h>

#include "common/panic.h"
#include "main/value_parsers.h"
#include "tui/headless/side_by_side/terminal_width.h"

namespace veltrane {

namespace {

using cli::Command;
using cli::Conflict;
using cli::Option;
using cli::Positional;
using cli::PossibleValue;

// The order is part of the meaning: `enum_value` casts a name's index to `Mode`, so "json" becomes
// the enumerator with value 2. A new mode needs the same place here and in the enumeration.
constexpr PossibleValue kModes[] = {
    {"tui", "The interactive viewer"},
    {"headless", "Plain text on stdout"},
    {"json", "One JSON object on stdout, for editor integrations"},
};
// Listed in the order of `LayoutChoice`, since the index becomes the enumerator.
constexpr PossibleValue kLayouts[] = {
    {"auto", "Side by side when each column has room and nearly every shown line fits, else stacked"},
    {"stacked", "The before side, then the after side"},
    {"side-by-side",
     "The two sides in two columns, long lines wrapped, unless the columns are too narrow"},
};
// Listed in the order of `ColorChoice`, for the same reason.
constexpr PossibleValue kColors[] = {{"auto", ""}, {"always", ""}, {"never", ""}};
// Used in both directions: `enum_value` turns a name into a `Shell`, and `shell_name` indexes the
// table with one. Reordering it without the enumeration would break both.
constexpr PossibleValue kShells[] = {
    {"bash", ""}, {"elvish", ""}, {"fish", ""}, {"powershell", ""}, {"zsh", ""},
};

constexpr std::string_view kBatch[] = {"batch"};
constexpr std::string_view kMaximal[] = {"maximal", "full"};

// The parsed number is dropped here, as a check reports just success or a message;
// `unsigned_value` parses the same text again later.
std::expected<void, std::string> check_unsigned(std::string_view option, std::string_view value) {
  if (auto n = parse_unsigned(value); !n) return std::unexpected(invalid_value(option, value, n.error()));
  return {};
}

std::expected<void, std::string> check_width(std::string_view option, std::string_view value) {
  using tui::headless::side_by_side::kMaxWidth;
  const auto n = parse_unsigned(value);
  if (!n) return std::unexpected(invalid_value(option, value, n.error()));
  // The limit itself is allowed. It is tested just here, since `unsigned_value` converts the width
  // without looking at its size.
  if (*n > kMaxWidth) {
    return std::unexpected(invalid_value(option, value, fmt::format("must be at most {}", kMaxWidth)));
  }
  return {};
}

// `parse_positive_rate` gets the option's name and words the whole message, so its error is passed
// on without `invalid_value`.
std::expected<void, std::string> check_rate(std::string_view option, std::string_view value) {
  if (auto r = parse_positive_rate(option, value); !r) return std::unexpected(r.error());
  return {};
}

// `id` is the key under which `parse_args` and `kConflicts` refer to an option, so renaming one
// means changing it there too. Options without a `value_name` are flags, read through `has` alone.
// A `default_value` goes through the same conversion as typed text, so it has to be one of the
// listed values or a number that parses. `mode` and `width` have no default and are read after a
// `has` test.
constexpr Option kOptions[] = {
    {.id = "mode",
     .name = "mode",
     .value_name = "MODE",
     .values = kModes,
     .ignore_case = true,
     .help = "How to show the diff, `tui` by default. `headless` and `json` need BEFORE and AFTER. "
             "`headless` is also chosen when stdout is not a terminal, and under git's "
             "`GIT_EXTERNAL_DIFF` argument form unless `--mode tui` is given; `json` never is"},
    {.id = "headless",
     .name = "headless",
     .hidden_aliases = kBatch,
     .help = "Shorthand for `--mode headless`. `--batch` is a synonym"},
    {.id = "minimal",
     .name = "minimal",
     .help = "Paint only the ranges that carry meaning: every option of the TUI's `M` panel off "
             "(its Minimal preset), so standalone brackets and separators, leading whitespace, and "
             "moves that only reindent or resize go unpainted. Without this or `--extended`, the "
             "panel's last saved setting applies; either one applies to this run only and is not "
             "saved",
     .long_help = "`--minimal` and `--extended` are two faithful readings of the same diff, not a "
                  "right and a wrong one."},
    {.id = "extended",
     .name = "extended",
     .hidden_aliases = kMaximal,
     .help = "Paint the fullest reading: every option of the `M` panel on except whole-pair "
             "updates (its Extended preset). `--maximal`, its name in v0.6, and `--full`, its name "
             "up to v0.5, still work"},
    {.id = "whole_updates",
     .name = "whole-updates",
     .help = "Highlight an updated node's matched pair whole (e.g. both `argument` and "
             "`i_am_an_argument`), instead of only the part that differs",
     .long_help = "Independent of `--minimal`/`--extended`; combine freely."},
    {.id = "whole_words",
     .name = "whole-words",
     .help = "Highlight a changed word or number in a comment or string, or a changed number in "
             "code, whole (`initialise` -> `Initialise`, `1.4.7` -> `1.4.10` marks `7` and `10`), "
             "instead of only the characters that differ - the `M` panel's \"Changed words whole\" "
             "row, forced on",
     .long_help = "Independent of `--minimal`/`--extended`; combine freely."},
    {.id = "paint_reindent_moves",
     .name = "paint-reindent-moves",
     .help = "Paint a node as moved even when it only changed indentation (nesting added or "
             "removed around untouched content) - the `M` panel's \"Paint reindent-only moves\" "
             "row, forced on",
     .long_help = "Combine freely with the other render flags; it can only turn the option on."},
    {.id = "color",
     .name = "color",
     .value_name = "WHEN",
     .values = kColors,
     .default_value = "auto",
     .help = "When to ANSI-color headless output. `auto` colors unless `NO_COLOR` is set, even "
             "when stdout is a pipe (git's pager shows color); `always` and `never` override "
             "`NO_COLOR`"},
    {.id = "exit_code",
     .name = "exit-code",
     .help = "Exit 1 when the files differ (0 when identical, 2 on error) - the `diff(1)` "
             "convention, for scripts and CI conditionals. Headless and JSON modes only",
     .long_help = "Off by default because version control systems read any non-zero exit from a "
                  "display tool as a failure: jj warns on every file, and `git difftool` with "
                  "`difftool.trustExitCode=true` aborts the whole diff. Ignored under git's "
                  "`GIT_EXTERNAL_DIFF` argument form for the same reason."},
    {.id = "context",
     .name = "context",
     .value_name = "N",
     .default_value = "3",
     .check = check_unsigned,
     .help = "Unchanged lines to keep around each change in headless output, like `diff -U N`"},
    {.id = "layout",
     .name = "layout",
     .value_name = "LAYOUT",
     .values = kLayouts,
     .default_value = "stacked",
     .help = "How headless output lays out a text diff. `side-by-side` puts the before side on "
             "the left and the after side on the right, the lines veltrane matched on one row and "
             "long lines wrapped, when each column has room for at least 20 columns of code; "
             "`auto` does so only with 40 and nearly every shown line fitting. Otherwise, and when "
             "the width is unknown, stacked"},
    {.id = "width",
     .name = "width",
     .value_name = "N",
     .check = check_width,
     .help = "The width to lay headless output out in, in columns. Without it: `$COLUMNS`, then "
             "the terminal's width (stdout's, else the controlling terminal's). Read only by "
             "`--layout`"},
    {.id = "review",
     .name = "review",
     .help = "Open on the git review picker - the repository around the current directory's "
             "unstaged files, staged files and recent commits - instead of an empty viewer (the "
             "`G` key, at startup). TUI only; takes no BEFORE/AFTER pair"},
    {.id = "tui_tick_rate",
     .name = "tui-tick-rate",
     .value_name = "FLOAT",
     .default_value = "4",
     .check = check_rate,
     .help = "The TUI's tick rate, in ticks per second"},
    {.id = "tui_frame_rate",
     .name = "tui-frame-rate",
     .value_name = "FLOAT",
     .default_value = "60",
     .check = check_rate,
     .help = "The TUI's frame rate, in frames per second"},
};

// `parse_args` copies the paths as a list without looking at how many there are, so telling a pair
// from git's longer argument form is left to the users of `Args`.
constexpr Positional kPaths[] = {
    {.id = "paths",
     .value_name = "PATHS",
     .multiple = true,
     .raw = true,
     .help = "The files to diff: `BEFORE AFTER`, or git's 7- or 9-argument `GIT_EXTERNAL_DIFF` "
             "list (`path old-file old-hex old-mode new-file new-hex new-mode [new-path score]`). "
             "Without them the viewer starts empty"},
};

// Each pair holds two ids, and "paths" is the id of a positional, not of an option. `headless` is
// itself a choice of mode, so giving both would choose twice. `review` belongs to the TUI, and its
// pair with `mode` names the option and not a value, so `--review --mode tui` conflicts as well.
constexpr Conflict kConflicts[] = {
    {"headless", "mode"},
    {"minimal", "extended"},
    {"review", "paths"},
    {"review", "headless"},
    {"review", "mode"},
};

// `required` matters to `top_command`, which reads the shell's value without asking whether it was
// given.
constexpr Positional kShell[] = {
    {.id = "shell",
     .value_name = "SHELL",
     .required = true,
     .values = kShells,
     .help = "The shell to generate for"},
};

// `top_command` turns `git` into `GitCommand::Configure` without reading the subcommand's name,
// and does the same for `jj`. A second entry in either table needs a branch there.
constexpr Command kGitCommands[] = {
    {.name = "configure", .about = "Interactively configure veltrane as git's diff tool"},
};
constexpr Command kJjCommands[] = {
    {.name = "configure", .about = "Interactively configure veltrane as jj's diff tool"},
};
// `top_command` compares these names as text, so their order is free, but a renamed or added entry
// has to be handled there: a name it doesn't know becomes `Graphics`.
constexpr Command kUtilCommands[] = {
    {.name = "completions",
     .about = "Print a shell completion script for SHELL on stdout",
     .long_about = "Print a shell completion script for SHELL on stdout.\n\nFor example: `source "
                   "<(veltrane util completions bash)`.",
     .positionals = kShell},
    {.name = "man", .about = "Print a roff-formatted man page (section 1) on stdout"},
    {.name = "graphics",
     .about = "Print how the picture view would draw in this terminal - `kitty`, `sixel`, "
              "`iterm2` or `halfblocks` - and why. Asks the terminal as the TUI does, so run it "
              "where the TUI would run. `VELTRANE_GRAPHICS` overrides the detection"},
};

// `subcommand_required` is what lets `top_command` dereference the nested match under `util`
// without a test.
constexpr Command kTopCommands[] = {
    {.name = "git",
     .about = "git integration helpers",
     .subcommands = kGitCommands,
     .subcommand_required = true},
    {.name = "jj",
     .about = "Jujutsu (jj) integration helpers",
     .subcommands = kJjCommands,
     .subcommand_required = true},
    {.name = "util",
     .about = "Generate packaging artifacts (shell completions, man page)",
     .subcommands = kUtilCommands,
     .subcommand_required = true},
};

// The root of the tree refers to the tables above, so it has to come after them.
constexpr Command kVeltrane = {
    .name = "veltrane",
    .about = "Fast, robust, accurate content-aware diffing",
    .long_about =
        "Fast, robust, accurate content-aware diffing: code by its syntax, and pictures, archives, "
        "fonts, cursors, message catalogs and PDFs by what they hold.\n\nWith no arguments, opens "
        "an interactive two-panel terminal UI. With BEFORE and AFTER file paths, diffs them "
        "directly - as the TUI, as plain text (--headless), or as a single JSON object (--mode "
        "json) for editor integrations. Also serves as a `git difftool` backend and a `jj` diff "
        "formatter; see `veltrane git configure` and `veltrane jj configure`.",
    .version = "0.7.0",
    .options = kOptions,
    .positionals = kPaths,
    .subcommands = kTopCommands,
    .conflicts = kConflicts,
    .after_help =
        "Exit codes: 0 on success, 2 on error. Pass --exit-code to additionally get 1 when the "
        "files differ (the diff(1) convention), which is off by default for the same reason `git "
        "diff` defaults to 0: when a VCS drives veltrane as a display tool, a non-zero exit means "
        "\"the tool failed\", not \"the files differ\".",
};

// The enumerator is the position of the name in `values`: "side-by-side" is at index 2 of
// `kLayouts` and becomes the `LayoutChoice` with value 2. This holds while the enumerators count
// up from 0 in table order. The comparison is exact, so a `mode` typed in other letter case must
// arrive here in the table's spelling.
template <class E>
E enum_value(std::span<const PossibleValue> values, const std::string& name) {
  const auto it = std::ranges::find_if(values, [&](const PossibleValue& v) { return v.name == name; });
  common::check(it != values.end(), "parsed value outside its enumeration");
  return static_cast<E>(it - values.begin());
}

// The parser has validated every value, so these conversions cannot fail.
std::size_t unsigned_value(const std::string& text) {
  const auto n = parse_unsigned(text);
  common::check(n.has_value(), "validated integer failed to parse");
  return *n;
}

double rate_value(const std::string& text) {
  // No option name is passed, because the error text isn't used: a failure here ends in the check
  // below.
  const auto r = parse_positive_rate(std::nullopt, text);
  common::check(r.has_value(), "validated rate failed to parse");
  return *r;
}

// Expects the match of a top-level command, with its own nested match present for `util`. The
// names are the ones in `kTopCommands` and `kUtilCommands`.
TopCommand top_command(const cli::Matches& m) {
  const std::string_view name = m.command->name;
  if (name == "git") return Git{GitCommand::Configure};
  if (name == "jj") return Jj{JjCommand::Configure};
  const cli::Matches& sub = *m.subcommand;
  const std::string_view util = sub.command->name;
  if (util == "completions") return Util{Completions{enum_value<Shell>(kShells, sub.value("shell"))}};
  if (util == "man") return Util{Man{}};
  // What remains after the two tests is `graphics`, the last name in `kUtilCommands`.
  return Util{Graphics{}};
}

}  // namespace

// The table has static storage, so the reference stays valid for the whole run.
const cli::Command& veltrane_command() { return kVeltrane; }

// The reverse of `enum_value`: the `Shell` with value 2 gives "fish". The index isn't tested, so
// `shell` has to be a real enumerator.
std::string_view shell_name(Shell shell) { return kShells[static_cast<std::size_t>(shell)].name; }

// Returns the parser's `cli::Exit` unchanged when there is one, and otherwise a filled `Args`. No
// conversion error is reported from here, because the values were checked during parsing.
std::variant<Args, cli::Exit> parse_args(std::span<const std::string> argv) {
  auto parsed = cli::parse(kVeltrane, argv);
  if (auto* exit = std::get_if<cli::Exit>(&parsed)) return std::move(*exit);
  // `m` refers into `parsed`, which has to stay alive and unmoved until the last value is read.
  const cli::Matches& m = std::get<cli::Matches>(parsed);
  Args args;
  // The iterator is dereferenced without a test of its own; the `has` before it stands for that.
  if (m.has("paths")) args.paths = m.values.find("paths")->second;
  // Without the option `args.mode` keeps its initial state. `--headless` doesn't set it either but
  // has its own field, so both must be looked at to know the mode asked for.
  if (m.has("mode")) args.mode = enum_value<Mode>(kModes, m.value("mode"));
  args.headless = m.has("headless");
  args.minimal = m.has("minimal");
  args.extended = m.has("extended");
  args.whole_updates = m.has("whole_updates");
  args.whole_words = m.has("whole_words");
  args.paint_reindent_moves = m.has("paint_reindent_moves");
  // Read without a `has` test, as are `context`, `layout` and the two rates: each has a default in
  // `kOptions`. Removing a default there means adding a test here.
  args.color = enum_value<ColorChoice>(kColors, m.value("color"));
  args.exit_code = m.has("exit_code");
  args.context = unsigned_value(m.value("context"));
  args.layout = enum_value<LayoutChoice>(kLayouts, m.value("layout"));
  // There is no default width, so an absent option leaves the field in its initial state and the
  // width can be found by other means.
  if (m.has("width")) args.width = unsigned_value(m.value("width"));
  args.review = m.has("review");
  args.tui_tick_rate = rate_value(m.value("tui_tick_rate"));
  args.tui_frame_rate = rate_value(m.value("tui_frame_rate"));
  // Without a subcommand `args.command` stays as `Args` initialises it.
  if (m.subcommand) args.command = top_command(*m.subcommand);
  return args;
}

}  // namespace veltrane
