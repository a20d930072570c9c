/*
 * Drives parse_args with word lists as a shell would pass them and checks both outcomes: the
 * filled record, or the text and status to end with. parse adds the program name; parsed and
 * exit_of build on it, one for command lines expected to succeed and one for those expected to
 * stop. If the other outcome turns up, they record a test failure and hand back a default-built
 * result instead of ending the test on the spot. The tests share no state.
 */
#include "main/args.h"

#include <gtest/gtest.h>

#include "main/help.h"

namespace veltrane {
namespace {

// parse_args expects the program name first, so it is put in front here and the tests list just
// the words after it: {"--help"} becomes {"veltrane", "--help"}.
std::variant<Args, cli::Exit> parse(std::vector<std::string> words) {
  words.insert(words.begin(), "veltrane");
  return parse_args(words);
}

Args parsed(std::vector<std::string> words) {
  auto result = parse(std::move(words));
  if (auto* exit = std::get_if<cli::Exit>(&result)) {
    // The parser's own message goes into the failure, which shows why the command line was turned
    // down.
    ADD_FAILURE() << exit->text;
    return {};
  }
  return std::get<Args>(result);
}

cli::Exit exit_of(std::vector<std::string> words) {
  // Passed as a copy, not moved as in parsed, because the words are still needed below to name the
  // command line that parsed by surprise.
  auto result = parse(words);
  if (auto* exit = std::get_if<cli::Exit>(&result)) return *exit;
  std::string line;
  for (const auto& w : words) line += w + " ";
  ADD_FAILURE() << "parsed: " << line;
  return {};
}

// Help texts are wrapped: compare with line breaks folded to single spaces.
std::string fold(const std::string& s) {
  std::string out;
  for (char c : s) {
    // A run of breaks and spaces adds one space, or none at the start of the text; a run at the
    // end leaves its one space. "\n  a\n  b\n" becomes "a b ", which is why an expected ending may
    // itself end in a space.
    if (c == '\n' || c == ' ') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

TEST(Args, Defaults) {
  const Args args = parsed({});
  EXPECT_TRUE(args.paths.empty());
  // An unset mode stays empty rather than becoming Mode::Tui, so "not given" can be told from an
  // explicit choice.
  EXPECT_FALSE(args.mode);
  EXPECT_FALSE(args.headless || args.minimal || args.extended || args.whole_updates ||
               args.whole_words || args.paint_reindent_moves || args.exit_code || args.review);
  EXPECT_EQ(args.color, ColorChoice::Auto);
  EXPECT_EQ(args.context, 3u);
  EXPECT_EQ(args.layout, LayoutChoice::Stacked);
  EXPECT_FALSE(args.width);
  EXPECT_EQ(args.tui_tick_rate, 4.0);
  EXPECT_EQ(args.tui_frame_rate, 60.0);
  EXPECT_FALSE(args.command);
}

TEST(Args, EveryOptionFillsItsField) {
  // Mixes the two ways to give a value, "--context 0" and "--width=120", and puts the paths last.
  // The values differ from the defaults, so a field that was not filled shows up; context 0 also
  // proves that zero is accepted.
  const Args args = parsed({"--mode", "headless", "--whole-updates", "--whole-words",
                            "--paint-reindent-moves", "--color=never", "--exit-code", "--context",
                            "0", "--layout", "side-by-side", "--width=120", "--tui-tick-rate",
                            "0.5", "--tui-frame-rate=30", "--minimal", "a", "b"});
  EXPECT_EQ(args.mode, Mode::Headless);
  EXPECT_TRUE(args.whole_updates && args.whole_words && args.paint_reindent_moves &&
              args.exit_code && args.minimal);
  EXPECT_EQ(args.color, ColorChoice::Never);
  EXPECT_EQ(args.context, 0u);
  EXPECT_EQ(args.layout, LayoutChoice::SideBySide);
  EXPECT_EQ(args.width, 120u);
  EXPECT_EQ(args.tui_tick_rate, 0.5);
  EXPECT_EQ(args.tui_frame_rate, 30.0);
  EXPECT_EQ(args.paths, (std::vector<std::string>{"a", "b"}));
}

TEST(Args, HiddenAliasesWork) {
  EXPECT_TRUE(parsed({"--batch", "a", "b"}).headless);
  EXPECT_TRUE(parsed({"--maximal"}).extended);
  EXPECT_TRUE(parsed({"--full"}).extended);
  EXPECT_TRUE(parsed({"--review"}).review);
  // An alias is the same option: twice is once too many.
  EXPECT_EQ(exit_of({"--headless", "--batch"}).status, 2);
}

TEST(Args, ModeIgnoresAsciiCaseOtherEnumerationsDoNot) {
  EXPECT_EQ(parsed({"--mode", "JSON", "a", "b"}).mode, Mode::Json);
  EXPECT_EQ(parsed({"--mode=Tui"}).mode, Mode::Tui);
  // Each value is valid but for its case. The refusal must also list the accepted values, whether
  // it comes from an option or from the positional of a subcommand.
  for (auto words : std::vector<std::vector<std::string>>{
           {"--color", "ALWAYS"}, {"--layout", "Auto"}, {"util", "completions", "Bash"}}) {
    const cli::Exit exit = exit_of(words);
    EXPECT_EQ(exit.status, 2);
    EXPECT_NE(exit.text.find("[possible values: "), std::string::npos) << exit.text;
  }
}

TEST(Args, UsageErrorsExitTwoWithTheirMessage) {
  // Near pairs in the table mark the borders. 4294967295 reads as a number but exceeds the limit
  // of 10000 for the width, while twenty nines fail earlier as too large. "--context=" supplies an
  // empty value, "--context" supplies none. "-1" after a space is not taken as a value, yet
  // "--tui-tick-rate=-1" is, and then fails the sign check. The escape byte in a bad mode must
  // come back as the visible text \x1b, not raw.
  struct Case {
    std::vector<std::string> words;
    std::string message;
  } cases[] = {
      {{"--minimal", "--extended", "a", "b"},
       "error: the argument '--minimal' cannot be used with '--extended'"},
      {{"--headless", "--mode", "json", "a", "b"},
       "error: the argument '--headless' cannot be used with '--mode <MODE>'"},
      {{"--review", "a", "b"}, "error: the argument '--review' cannot be used with '[PATHS]...'"},
      {{"--review", "--headless"}, "error: the argument '--review' cannot be used with '--headless'"},
      {{"--review", "--mode", "tui"},
       "error: the argument '--review' cannot be used with '--mode <MODE>'"},
      {{"--context", "three", "a", "b"},
       "error: invalid value 'three' for '--context <N>': invalid digit found in string"},
      {{"--context="}, "error: invalid value '' for '--context <N>': cannot parse integer from empty string"},
      {{"--width", "99999999999999999999"},
       "error: invalid value '99999999999999999999' for '--width <N>': number too large to fit in "
       "target type"},
      {{"--width", "4294967295", "a", "b"},
       "error: invalid value '4294967295' for '--width <N>': must be at most 10000"},
      {{"--context"}, "error: a value is required for '--context <N>' but none was supplied"},
      // A separate word starting with "-" is an argument of its own.
      {{"--context", "-1"}, "error: a value is required for '--context <N>' but none was supplied"},
      {{"--tui-tick-rate=0", "a", "b"},
       "error: invalid value '0' for '--tui-tick-rate <FLOAT>': must be a positive number"},
      {{"--tui-tick-rate=-1"},
       "error: invalid value '-1' for '--tui-tick-rate <FLOAT>': must be a positive number"},
      {{"--tui-frame-rate", "abc"},
       "error: invalid value 'abc' for '--tui-frame-rate <FLOAT>': invalid float literal"},
      {{"--no-such-option"}, "error: unexpected argument '--no-such-option' found"},
      {{"-1"}, "error: unexpected argument '-1' found"},
      {{"--headless=yes"}, "error: unexpected value 'yes' for '--headless' found; no more were expected"},
      {{"--mode", "json", "--mode", "tui"},
       "error: the argument '--mode <MODE>' cannot be used multiple times"},
      {{"--mode", "\xFF"}, "error: invalid UTF-8 was detected in one or more arguments"},
      {{"--mode", "\x1b[2J"}, "error: invalid value '\\x1b[2J' for '--mode <MODE>'"},
      {{"git"}, "error: 'veltrane git' requires a subcommand but one was not provided"},
      {{"jj"}, "error: 'veltrane jj' requires a subcommand but one was not provided"},
      {{"util"}, "error: 'veltrane util' requires a subcommand but one was not provided"},
      {{"util", "completions"},
       "error: the following required arguments were not provided:\n  <SHELL>"},
      {{"util", "frobnicate"}, "error: unrecognized subcommand 'frobnicate'"},
      {{"git", "configure", "extra"}, "error: unexpected argument 'extra' found"},
      {{"util", "man", "--headless"}, "error: unexpected argument '--headless' found"},
  };
  for (const auto& c : cases) {
    const cli::Exit exit = exit_of(c.words);
    EXPECT_EQ(exit.status, 2) << c.message;
    // The added newline pins the end of the message as well as its start, so extra words after it
    // fail the check. The missing-argument row spans two lines, and there the newline must follow
    // <SHELL>.
    EXPECT_TRUE(exit.text.starts_with(c.message + "\n")) << exit.text;
    // The search ends at the root name, so a usage line that goes on with a subcommand matches
    // too.
    EXPECT_NE(exit.text.find("\nUsage: veltrane"), std::string::npos) << exit.text;
  }
}

TEST(Args, HelpAndVersionExitZero) {
  // The expected starts tell the two lengths of help apart. After -h the about line ends at once
  // and Usage follows; after --help, or the help subcommand, the same sentence goes on with a
  // colon. For completions the sign is the full stop, present in the long form and absent after
  // -h.
  struct Case {
    std::vector<std::string> words;
    std::string start;
  } cases[] = {
      {{"--version"}, "veltrane 0.7.0\n"},
      {{"-V"}, "veltrane 0.7.0\n"},
      {{"-h"}, "Fast, robust, accurate content-aware diffing\n\nUsage:"},
      {{"--help"}, "Fast, robust, accurate content-aware diffing: code by its syntax"},
      {{"help"}, "Fast, robust, accurate content-aware diffing: code by its syntax"},
      {{"help", "util", "completions"}, "Print a shell completion script for SHELL on stdout.\n\n"},
      {{"util", "help", "man"}, "Print a roff-formatted man page"},
      {{"util", "completions", "-h"}, "Print a shell completion script for SHELL on stdout\n\n"},
      {{"git", "--help"}, "git integration helpers\n"},
      // Help wins over problems the parser has not reached yet.
      {{"--minimal", "--extended", "--help"}, "Fast, robust"},
  };
  for (const auto& c : cases) {
    const cli::Exit exit = exit_of(c.words);
    EXPECT_EQ(exit.status, 0);
    EXPECT_TRUE(exit.text.starts_with(c.start)) << exit.text;
  }
  // Asking for help on an unknown command is a usage error, not help.
  EXPECT_EQ(exit_of({"help", "nope"}).status, 2);
}

TEST(Args, Subcommands) {
  EXPECT_TRUE(std::holds_alternative<Git>(*parsed({"git", "configure"}).command));
  EXPECT_TRUE(std::holds_alternative<Jj>(*parsed({"jj", "configure"}).command));
  const Args man = parsed({"util", "man"});
  // The choice is nested: command holds a Util, whose own variant names the helper.
  EXPECT_TRUE(std::holds_alternative<Man>(std::get<Util>(*man.command).command));
  const Args graphics = parsed({"util", "graphics"});
  EXPECT_TRUE(std::holds_alternative<Graphics>(std::get<Util>(*graphics.command).command));
  // Goes through shell_name and back, so a name that the parser does not know, or maps to another
  // shell, fails here. The list is written by hand; a new Shell must be added to it to be covered.
  for (Shell shell : {Shell::Bash, Shell::Elvish, Shell::Fish, Shell::PowerShell, Shell::Zsh}) {
    const Args args = parsed({"util", "completions", std::string(shell_name(shell))});
    EXPECT_EQ(std::get<Completions>(std::get<Util>(*args.command).command).shell, shell);
  }
}

TEST(Args, SubcommandNamesOnlyInTheFirstPathsPlace) {
  // A first path named like a subcommand is the subcommand...
  EXPECT_TRUE(parsed({"--layout", "auto", "git", "configure"}).command);
  // The first word selects the git command, and "b" is then no subcommand of it; the line is not
  // reread as two paths.
  EXPECT_EQ(exit_of({"git", "b"}).status, 2);
  // ...a later one, a relative spelling or one after "--" is a path.
  EXPECT_EQ(parsed({"a", "git"}).paths, (std::vector<std::string>{"a", "git"}));
  EXPECT_EQ(parsed({"./git", "b"}).paths, (std::vector<std::string>{"./git", "b"}));
  EXPECT_EQ(parsed({"--", "git", "b"}).paths, (std::vector<std::string>{"git", "b"}));
  EXPECT_FALSE(parsed({"a", "b"}).command);
}

TEST(Args, PathsAreRawBytes) {
  // The first "--" ends the options and is dropped; what follows is kept as it stands, including a
  // second "--" and a word with a leading dash. The bytes FF FE are not valid UTF-8: paths accept
  // them, although --mode refuses such input.
  const Args args = parsed({"--", "-dash", "\xFF\xFE", "-", "--", "x", "y", "z"});
  EXPECT_EQ(args.paths, (std::vector<std::string>{"-dash", "\xFF\xFE", "-", "--", "x", "y", "z"}));
  // A lone "-" counts as a path even without "--" in front.
  EXPECT_EQ(parsed({"-", "b"}).paths, (std::vector<std::string>{"-", "b"}));
}

TEST(Args, HelpShowsEveryOptionButNoHiddenAlias) {
  for (const std::string& help : {exit_of({"-h"}).text, exit_of({"--help"}).text}) {
    // Walks the real description, so a new option is checked without touching this test. The
    // search is in the unfolded text, so an option's display must not be broken across lines.
    for (const cli::Option& option : veltrane_command().options) {
      EXPECT_NE(help.find(cli::option_display(option)), std::string::npos) << option.name;
    }
    // The trailing space ends the name, so a longer option that merely begins with --full would
    // not match.
    for (std::string_view hidden : {"--batch ", "--maximal ", "--full "}) {
      EXPECT_EQ(help.find(hidden), std::string::npos) << hidden;
    }
    EXPECT_NE(help.find("Exit codes: 0 on success, 2 on error."), std::string::npos);
    // The closing space is what fold leaves of the final line break; the help must end right after
    // this sentence.
    EXPECT_TRUE(fold(help).ends_with(
        "when a VCS drives veltrane as a display tool, a non-zero exit means \"the tool failed\", "
        "not \"the files differ\". "));
  }
}

TEST(Args, LongHelpAddsParagraphsAndValueHelp) {
  const std::string short_help = exit_of({"-h"}).text;
  const std::string long_help = exit_of({"--help"}).text;
  // Wrapping can put a break inside a phrase, so the phrases are sought in the folded texts.
  const std::string folded_short = fold(short_help), folded_long = fold(long_help);
  for (std::string_view paragraph :
       {"is not saved. `--minimal` and `--extended` are two faithful readings",
        "instead of only the part that differs. Independent of `--minimal`/`--extended`; combine "
        "freely.",
        "row, forced on. Combine freely with the other render flags; it can only turn the option on.",
        "Headless and JSON modes only. Off by default because version control systems read",
        "- json: One JSON object on stdout, for editor integrations",
        "- side-by-side: The two sides in two columns"}) {
    // Each phrase must be in the long help and missing from the short one, so a text placed in the
    // wrong field of the description fails one of the two checks.
    EXPECT_NE(folded_long.find(paragraph), std::string::npos) << paragraph;
    EXPECT_EQ(folded_short.find(paragraph), std::string::npos) << paragraph;
  }
  // Ending on the next option's name proves that nothing comes between: the short help closes this
  // paragraph without a full stop and leaves out the one that --help adds.
  EXPECT_NE(folded_short.find("either one applies to this run only and is not saved --extended"),
            std::string::npos);
  EXPECT_NE(folded_short.find("[default: 4]"), std::string::npos);
  EXPECT_NE(folded_short.find("[default: stacked] [possible values: auto, stacked, side-by-side]"),
            std::string::npos);
}

}  // namespace
}  // namespace veltrane
