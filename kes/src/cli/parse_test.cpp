/*
 * Checks both command-line parsers from argument list to result, through a real Lexer. Most tests
 * are tables: each row is parsed afresh by parse(), which flattens the outcome into a Parsed, and
 * is compared with the expected patterns, rg arguments, settings or error text. Tests that need a
 * pattern file on disk use the PatternFile fixture. The error texts are compared in full, so
 * rewording a message in the parser or the lexer means changing its row here.
 */
#include "cli/parse.h"

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace cli {
namespace {

using Args = std::vector<std::string>;

// The three outcomes side by side: parse() fills just one field and leaves the others at their
// defaults. A test that expects success should check that error is empty first, or it would
// compare default args.
struct Parsed {
  CliArgs args{};
  std::string error{};
  std::optional<EarlyExit> early{};
};

// Takes the arguments without the program name, as Lexer does.
Parsed parse(Args argv) {
  Lexer lexer(std::move(argv));
  auto r = parse_args(lexer);
  if (!r) return {.error = r.error().message()};
  // get_if gives null when the variant holds a CliArgs, which makes the std::get below certain to
  // succeed.
  if (auto* e = std::get_if<EarlyExit>(&*r)) return {.early = *e};
  return {.args = std::get<CliArgs>(std::move(*r))};
}

// `patterns` is what parse_args stored, `rg_args` what CliArgs then builds from it, so a row
// covers the order in which paths, options and patterns reach rg.
struct Case {
  Args argv;
  Args patterns;
  Args rg_args;  // before the run's own arguments
};

// The rows with foo and src show how the first plain value changes from pattern to path once -e
// appears. The last row shows that an empty command line parses without an error and yields no rg
// arguments.
TEST(ParseArgs, PatternsPassThroughAndRgArguments) {
  const Case cases[] = {
      {{"foo", "src"}, {"foo"}, {"src", "--regexp=foo"}},
      {{"foo", "src", "-e", "bar"}, {"bar"}, {"src", "foo", "--regexp=bar"}},
      {{"-i", "-A", "2", "foo"}, {"foo"}, {"-i", "-A2", "--regexp=foo"}},
      {{"-A2", "--max-count", "5", "foo"}, {"foo"}, {"-A2", "--max-count=5", "--regexp=foo"}},
      {{"-A=2", "foo"}, {"foo"}, {"-A2", "--regexp=foo"}},
      // rg's value-less shorts split a cluster: -ni is -n and -i.
      {{"-ni", "foo"}, {"foo"}, {"-n", "-i", "--regexp=foo"}},
      {{"-nw", "foo"}, {"foo"}, {"-n", "-w", "--regexp=foo"}},
      // A short letter rg does not know takes the rest of its cluster.
      {{"-Kxy", "foo"}, {"foo"}, {"-Kxy", "--regexp=foo"}},
      {{"--newflag=x", "foo"}, {"foo"}, {"--newflag=x", "--regexp=foo"}},
      {{"--newflag", "x", "foo"}, {"x"}, {"--newflag", "foo", "--regexp=x"}},
      {{"--engine=auto", "foo"}, {"foo"}, {"--engine=auto", "--regexp=foo"}},
      {{"-F", "foo"}, {"foo"}, {"--fixed-strings", "--regexp=foo"}},
      {{"-F", "--no-fixed-strings", "foo"}, {"foo"}, {"--regexp=foo"}},
      {{"-E", "latin1", "-r", "x", "-r", "y", "foo"},
       {"foo"},
       {"--encoding=latin1", "--replace=y", "--regexp=foo"}},
      {{"-e", "a", "--regexp=b", "-e-c"},
       {"a", "b", "-c"},
       {"--regexp=a", "--regexp=b", "--regexp=-c"}},
      {{"--ignore-case", "-U", "foo"}, {"foo"}, {"--ignore-case", "-U", "--regexp=foo"}},
      // A path that starts with a dash cannot reach rg as an option.
      {{"foo", "--", "-x.txt", "b"}, {"foo"}, {"b", "--regexp=foo", "--", "-x.txt"}},
      {{"--", "-e"}, {"-e"}, {"--regexp=-e"}},
      {{}, {}, {}},
  };
  for (const auto& c : cases) {
    std::string shown;
    // Brackets keep the argument borders visible in a failure: {"-A", "2"} is shown as [-A][2],
    // unlike [-A2].
    for (const auto& a : c.argv) shown += "[" + a + "]";
    Parsed p = parse(c.argv);
    // A failed assertion ends the test here, as the comparisons below would mean little for a
    // parse that was refused.
    ASSERT_EQ(p.error, "") << shown;
    EXPECT_EQ(p.args.patterns, c.patterns) << shown;
    EXPECT_EQ(p.args.rg_args(), c.rg_args) << shown;
  }
}

// The settings are compared as a whole, so a row also fails if an option changes a field it should
// leave alone. Rows that expect MatchingSettings{} show a later option undoing an earlier one,
// such as -P followed by --engine=default.
TEST(ParseArgs, MatchingSettings) {
  struct SettingsCase {
    Args argv;
    MatchingSettings expected;
  };
  // Starts from the defaults and applies one change, so a row names just the fields that differ
  // from them.
  auto with = [](auto change) {
    MatchingSettings m;
    change(m);
    return m;
  };
  const SettingsCase cases[] = {
      {{"-i", "x"}, with([](auto& m) { m.case_mode = CaseMode::Insensitive; })},
      {{"-ni", "x"}, with([](auto& m) { m.case_mode = CaseMode::Insensitive; })},
      {{"-i", "-S", "x"}, with([](auto& m) { m.case_mode = CaseMode::Smart; })},
      {{"-S", "--case-sensitive", "x"}, MatchingSettings{}},
      {{"-w", "x"}, with([](auto& m) { m.word_regexp = true; })},
      {{"-w", "-x", "x"}, with([](auto& m) { m.line_regexp = true; })},
      {{"-x", "-w", "x"}, with([](auto& m) { m.word_regexp = true; })},
      {{"-w", "--no-word-regexp", "x"}, MatchingSettings{}},
      {{"-U", "--multiline-dotall", "--crlf", "x"},
       with([](auto& m) { m.multiline = m.multiline_dotall = m.crlf = true; })},
      {{"--no-pcre2-unicode", "x"}, with([](auto& m) { m.unicode = false; })},
      {{"--no-unicode", "--pcre2-unicode", "x"}, MatchingSettings{}},
      {{"-P", "x"}, with([](auto& m) { m.engine = RegexEngine::Pcre2; })},
      {{"--auto-hybrid-regex", "x"}, with([](auto& m) { m.engine = RegexEngine::Automatic; })},
      {{"-P", "--no-auto-hybrid-regex", "x"}, MatchingSettings{}},
      {{"--engine", "auto-hybrid", "x"}, with([](auto& m) { m.engine = RegexEngine::Automatic; })},
      {{"-P", "--engine=default", "x"}, MatchingSettings{}},
  };
  for (const auto& c : cases) {
    Parsed p = parse(c.argv);
    ASSERT_EQ(p.error, "") << c.argv[0];
    // Rows are labelled by their first argument, so each needs at least one, and rows that begin
    // alike share a label.
    EXPECT_EQ(p.args.matching_settings, c.expected) << c.argv[0];
  }
}

// Covers refusals by parse_args itself as well as errors passed up from the lexer, such as a
// missing or an unexpected value. The row for -iz shows that a refused letter is found behind an
// accepted one in a cluster.
TEST(ParseArgs, Refusals) {
  const std::string kPreprocessed =
      "ripgrep preprocessors (--pre, --pre-glob) are not supported in kes: rg's offsets would be "
      "those of the preprocessor's output, not of the file's own bytes";
  const std::string kDecompressed =
      "ripgrep's -z/--search-zip is not supported in kes: rg's offsets would be those of the "
      "decompressed text, not of the file's own bytes";
  struct Refusal {
    Args argv;
    std::string error;
  };
  const Refusal cases[] = {
      {{"-c", "foo"}, "ripgrep count output modes are not supported in kes"},
      {{"--count-matches", "foo"}, "ripgrep count output modes are not supported in kes"},
      {{"-l", "foo"}, "ripgrep file-list output modes are not supported in kes"},
      {{"--files-without-match"}, "ripgrep file-list output modes are not supported in kes"},
      {{"--files"}, "ripgrep special output modes are not supported in kes"},
      {{"--pcre2-version"}, "ripgrep special output modes are not supported in kes"},
      {{"--engine=fast", "foo"}, "unsupported ripgrep regex engine: fast"},
      // rg's offsets would not be the file's own bytes.
      {{"--pre", "./x", "foo"}, kPreprocessed},
      {{"--pre=./x", "foo"}, kPreprocessed},
      {{"--pre-glob", "*.gz", "foo"}, kPreprocessed},
      {{"-z", "foo"}, kDecompressed},
      {{"-iz", "foo"}, kDecompressed},
      {{"--search-zip", "foo"}, kDecompressed},
      {{"-y", "foo"}, "--autoreplace requires -r/--replace"},
      {{"--autoreplace=yes", "foo"}, "unexpected argument for option '--autoreplace': \"yes\""},
      {{"-y=1", "foo"}, "unexpected argument for option '-y': \"1\""},
      {{"--help=x"}, "unexpected argument for option '--help': \"x\""},
      {{"--version=2"}, "unexpected argument for option '--version': \"2\""},
      {{"-h=1"}, "unexpected argument for option '-h': \"1\""},
      {{"foo", "-r"}, "missing argument for option '-r'"},
      {{"foo", "--max-count"}, "missing argument for option '--max-count'"},
      {{"-f", "-"}, "reading stdin for --file arguments is not yet supported in kes"},
      {{"-f", "/nonexistent/patterns"}, "No such file or directory"},
      {{"fo\xff"}, "argument is invalid unicode: \"fo\\xFF\""},
      {{"-r", "\xc3"}, "argument is invalid unicode: \"\\xC3\""},
      {{"-g", "\xff"}, "argument is invalid unicode: \"\\xFF\""},
      // The first error wins over a later help.
      {{"-c", "--help"}, "ripgrep count output modes are not supported in kes"},
  };
  for (const auto& c : cases) {
    Parsed p = parse(c.argv);
    // EXPECT, not ASSERT, so the remaining rows still run. A command line that is wrongly accepted
    // shows up as an empty error.
    EXPECT_EQ(p.error, c.error) << c.argv[0];
  }
}

// What follows the early exit would be refused if it were read: -c after --help, a bad engine name
// after -V. In -iV the exit comes from the second letter of a cluster.
TEST(ParseArgs, HelpAndVersionStopTheParse) {
  EXPECT_EQ(parse({"-h"}).early, EarlyExit::Help);
  EXPECT_EQ(parse({"foo", "--help", "-c"}).early, EarlyExit::Help);
  EXPECT_EQ(parse({"-V", "--engine=bad"}).early, EarlyExit::Version);
  EXPECT_EQ(parse({"-iV"}).early, EarlyExit::Version);
}

// gtest builds a new fixture object for each test, so dir_ and the files written to it are not
// shared between tests.
class PatternFile : public ::testing::Test {
 protected:
  // The result is given to -f as the path of the file just written.
  std::string write(const std::string& name, const std::string& text) {
    return dir_.write(name, text);
  }
  test_support::TempDir dir_;
};

// The text mixes both line ends and has a blank line, which must survive as an empty pattern
// between b and c. The -e pattern comes last because the order of the options is kept.
TEST_F(PatternFile, LinesBecomePatterns) {
  Parsed p = parse({"-f", write("lines", "a\r\nb\n\nc\n"), "-e", "d"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.args.patterns, (Args{"a", "b", "", "c", "d"}));
  // No final line end: the last line still counts; no empty extra line.
  EXPECT_EQ(parse({"-f", write("open", "x\ny")}).args.patterns, (Args{"x", "y"}));
}

// -f counts as giving patterns even when the file holds none, so foo must stay a path and not
// become the pattern.
TEST_F(PatternFile, EmptyFileGivesPatternsButNone) {
  Parsed p = parse({"-f", write("empty", ""), "foo"});
  ASSERT_EQ(p.error, "");
  EXPECT_TRUE(p.args.patterns.empty());
  EXPECT_EQ(p.args.rg_args(), (Args{"foo"}));
}

// The byte E9 opens a three-byte sequence in UTF-8, and the line end after it cannot continue one.
TEST_F(PatternFile, NotUtf8IsRefused) {
  EXPECT_EQ(parse({"-f", write("latin", "caf\xe9\n")}).error, "stream did not contain valid UTF-8");
}

TEST(ParseJsonFileArgs, ReducedCommandLine) {
  // Gives the parsed arguments and an empty error, or default arguments and the message. Check the
  // message before trusting the first half.
  auto run = [](Args argv) -> std::pair<CliArgs, std::string> {
    Lexer lexer(std::move(argv));
    auto r = parse_json_file_args(lexer);
    if (!r) return {{}, r.error().message()};
    return {std::move(*r), ""};
  };
  // -y stands before --replace on purpose: the pair is checked after the last argument.
  auto [ok, none] = run({"(fo)", "-y", "--replace", "$1$1"});
  EXPECT_EQ(none, "");
  EXPECT_TRUE(ok.json_file);
  EXPECT_TRUE(ok.autoreplace);
  EXPECT_EQ(ok.patterns, (Args{"(fo)"}));
  EXPECT_EQ(ok.replacement, "$1$1");
  // The pattern is optional in this mode, so no arguments at all is a success.
  EXPECT_TRUE(run({}).first.patterns.empty());

  // Help is no early exit here but an invalid option like -i. The usage hint follows errors about
  // what may appear on the line, not those about a missing value or replacement.
  EXPECT_EQ(run({"--help"}).second, "invalid option '--help'\nSee --help for usage");
  EXPECT_EQ(run({"-i", "x"}).second, "invalid option '-i'\nSee --help for usage");
  EXPECT_EQ(run({"a", "b"}).second, "unexpected argument \"b\"\nSee --help for usage");
  EXPECT_EQ(run({"-r"}).second, "missing argument for option '-r'");
  EXPECT_EQ(run({"-y"}).second, "--autoreplace requires -r/--replace");
}

}  // namespace
}  // namespace cli
