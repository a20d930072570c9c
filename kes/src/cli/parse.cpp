/*
 * Turns the lexer's items into a CliArgs: options that matter to kes are recorded there, and what
 * rg must see is queued in passthrough_args. short_opt and long_opt map an item to an Opt, and the
 * switch in parse_args acts on it; an option without an Opt of its own is forwarded with the help
 * of the letter and name tables. Everything reads through the same lexer, so an option's value has
 * to be taken before next() is called again. The first error ends the parse. parse_json_file_args
 * is a separate, smaller loop for the file mode.
 */
#include "cli/parse.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "common/file.h"
#include "common/utf8.h"
#include "common/utf8_decode.h"

namespace cli {
namespace {

using common::fail;
using common::Result;

// rg's short options that take a value.
constexpr std::string_view kValueShorts = "ABCEMTdefgjmrt";
// rg's short options that take none: a cluster such as -ni holds two.
constexpr std::string_view kFlagShorts = ".0FHILNPSUVabchilnopqsuvwx";

// rg's long options that take a value.
constexpr std::array<std::string_view, 33> kValueLongs = {"file",
                                                          "glob",
                                                          "sort",
                                                          "type",
                                                          "color",
                                                          "iglob",
                                                          "sortr",
                                                          "colors",
                                                          "engine",
                                                          "regexp",
                                                          "context",
                                                          "replace",
                                                          "threads",
                                                          "encoding",
                                                          "generate",
                                                          "type-add",
                                                          "type-not",
                                                          "max-count",
                                                          "max-depth",
                                                          "type-clear",
                                                          "max-columns",
                                                          "ignore-file",
                                                          "hostname-bin",
                                                          "max-filesize",
                                                          "after-context",
                                                          "before-context",
                                                          "path-separator",
                                                          "dfa-size-limit",
                                                          "regex-size-limit",
                                                          "hyperlink-format",
                                                          "context-separator",
                                                          "field-match-separator",
                                                          "field-context-separator"};

// What parse_args does with an option, whatever its spelling: --count and --count-matches share
// CountMode. None means that nothing is recorded for the option and it is handed on to rg.
enum class Opt {
  None,
  Help,
  Version,
  Autoreplace,
  Replace,
  Encoding,
  FixedStrings,
  NoFixedStrings,
  Regexp,
  File,
  Pcre2,
  AutoHybrid,
  NoPcre2,
  Engine,
  CaseSensitive,
  IgnoreCase,
  SmartCase,
  WordRegexp,
  NoWordRegexp,
  LineRegexp,
  NoLineRegexp,
  Multiline,
  NoMultiline,
  MultilineDotall,
  NoMultilineDotall,
  Crlf,
  NoCrlf,
  Unicode,
  NoUnicode,
  CountMode,
  FileListMode,
  SpecialMode,
  Preprocessor,
  SearchZip,
};

// A letter that gives None is looked up in kFlagShorts and kValueShorts afterwards. Without its
// case here, -i would still reach rg as a flag, but case_mode would not follow it.
Opt short_opt(char32_t c) {
  switch (c) {
    case 'h':
      return Opt::Help;
    case 'V':
      return Opt::Version;
    case 'y':
      return Opt::Autoreplace;
    case 'r':
      return Opt::Replace;
    case 'E':
      return Opt::Encoding;
    case 'F':
      return Opt::FixedStrings;
    case 'e':
      return Opt::Regexp;
    case 'f':
      return Opt::File;
    case 'P':
      return Opt::Pcre2;
    case 's':
      return Opt::CaseSensitive;
    case 'i':
      return Opt::IgnoreCase;
    case 'S':
      return Opt::SmartCase;
    case 'w':
      return Opt::WordRegexp;
    case 'x':
      return Opt::LineRegexp;
    case 'U':
      return Opt::Multiline;
    case 'c':
      return Opt::CountMode;
    case 'l':
      return Opt::FileListMode;
    case 'z':
      return Opt::SearchZip;
    default:
      return Opt::None;
  }
}

// One spelling without its dashes, the form in which LexItem::text holds a long option's name.
struct LongEntry {
  std::string_view name;
  Opt opt;
};

// Aliases are separate rows with the same Opt: no-pcre2 and no-auto-hybrid-regex both reset the
// engine through NoPcre2. For the matching options the name as typed is forwarded, so rg still
// sees which alias was used.
constexpr LongEntry kLongs[] = {
    {"help", Opt::Help},
    {"version", Opt::Version},
    {"autoreplace", Opt::Autoreplace},
    {"replace", Opt::Replace},
    {"encoding", Opt::Encoding},
    {"fixed-strings", Opt::FixedStrings},
    {"no-fixed-strings", Opt::NoFixedStrings},
    {"regexp", Opt::Regexp},
    {"file", Opt::File},
    {"pcre2", Opt::Pcre2},
    {"auto-hybrid-regex", Opt::AutoHybrid},
    {"no-pcre2", Opt::NoPcre2},
    {"no-auto-hybrid-regex", Opt::NoPcre2},
    {"engine", Opt::Engine},
    {"case-sensitive", Opt::CaseSensitive},
    {"ignore-case", Opt::IgnoreCase},
    {"smart-case", Opt::SmartCase},
    {"word-regexp", Opt::WordRegexp},
    {"no-word-regexp", Opt::NoWordRegexp},
    {"line-regexp", Opt::LineRegexp},
    {"no-line-regexp", Opt::NoLineRegexp},
    {"multiline", Opt::Multiline},
    {"no-multiline", Opt::NoMultiline},
    {"multiline-dotall", Opt::MultilineDotall},
    {"no-multiline-dotall", Opt::NoMultilineDotall},
    {"crlf", Opt::Crlf},
    {"no-crlf", Opt::NoCrlf},
    {"unicode", Opt::Unicode},
    {"pcre2-unicode", Opt::Unicode},
    {"no-unicode", Opt::NoUnicode},
    {"no-pcre2-unicode", Opt::NoUnicode},
    {"count", Opt::CountMode},
    {"count-matches", Opt::CountMode},
    {"files-with-matches", Opt::FileListMode},
    {"files-without-match", Opt::FileListMode},
    {"files", Opt::SpecialMode},
    {"type-list", Opt::SpecialMode},
    {"generate", Opt::SpecialMode},
    {"pcre2-version", Opt::SpecialMode},
    {"pre", Opt::Preprocessor},
    {"pre-glob", Opt::Preprocessor},
    {"search-zip", Opt::SearchZip},
};

// Matches the whole name, with no abbreviations: "ignore" gives None and is passed on as --ignore,
// without setting a case mode.
Opt long_opt(std::string_view name) {
  for (const auto& e : kLongs) {
    if (e.name == name) return e.opt;
  }
  return Opt::None;
}

// Fails in two ways: the lexer has no value to give ("-r" as the last argument), or the value's
// bytes are not UTF-8. Call it once per option, as it may consume the next argument.
Result<std::string> utf8_option_value(Lexer& lexer) {
  auto v = lexer.value();
  if (!v) return fail(std::move(v.error()));
  return utf8_value(std::move(*v));
}

// Appends one pattern per line, so several -f and -e options add up in the order given.
// "a\r\nb\n\nc\n" gives "a", "b", "" and "c": a blank line is an empty pattern, and the final line
// end starts no further one. An empty file appends nothing and still succeeds.
Result<void> read_pattern_file(const std::string& path, std::vector<std::string>& patterns) {
  if (path == "-") return fail("reading stdin for --file arguments is not yet supported in kes");
  auto text = common::read_file(path);
  // The file's name is not repeated: the system's reason alone.
  if (!text) return fail(text.error().chain().back());
  // The whole text is checked before the first line is taken, so a file that fails leaves
  // `patterns` as it was.
  if (!common::is_valid_utf8(*text)) return fail("stream did not contain valid UTF-8");
  std::string_view rest = *text;
  while (!rest.empty()) {
    std::size_t nl = rest.find('\n');
    // Without a line end, nl is npos and substr runs to the end of the text, which makes the
    // unfinished last line a pattern too.
    std::string_view line = rest.substr(0, nl);
    // A '\r' is dropped just as part of "\r\n"; on a last line without '\n' it stays in the
    // pattern.
    if (nl != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    patterns.emplace_back(line);
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  return {};
}

}  // namespace

// Builds one argument, so that rg cannot take the value for a path: -A 2 becomes "-A2" and
// --max-count 5 becomes "--max-count=5". With takes_value set, the value may come from the next
// argument, and a missing one is an error. Without it, just an attached value is taken: --newflag
// x yields "--newflag" and leaves x to be read as a plain value.
Result<std::string> pass_through_option(Lexer& lexer, std::string_view name, bool is_short,
                                        bool takes_value) {
  std::string arg = is_short ? "-" : "--";
  arg += name;
  // An attached value always belongs to the option: that is how a newer
  // rg's value-taking option is written ("--newflag=x").
  if (!takes_value && !lexer.has_attached_value()) return arg;
  auto value = utf8_option_value(lexer);
  if (!value) return fail(std::move(value.error()));
  // Short options get no '=' here. The lexer has dropped a leading one as well, so -A=2 comes out
  // as "-A2".
  if (!is_short) arg += '=';
  arg += *value;
  return arg;
}

// Inside the switch, `break` leads to the forward(written) below it, while `continue` skips that
// line. A case that must not reach rg as typed, or that has forwarded its own form, therefore has
// to end in `continue`.
Result<ParseOutcome> parse_args(Lexer& lexer) {
  CliArgs args;
  MatchingSettings& m = args.matching_settings;
  // Kept apart from patterns.empty() because -f with an empty file adds no pattern and yet counts
  // as giving them.
  bool patterns_given = false;
  // The first plain value is held back, since its role is known only at the end: in "foo src -e
  // bar" the later -e turns foo from the pattern into a path.
  std::optional<std::string> first_value;

  // passthrough_args and positional run in parallel: entry i of one describes entry i of the
  // other, with false for an option and true for a plain value. Push to both or the pairing
  // shifts.
  auto forward = [&](std::string arg) {
    args.passthrough_args.push_back(std::move(arg));
    args.positional.push_back(false);
  };

  while (true) {
    auto item = lexer.next();
    if (!item) return fail(std::move(item.error()));
    // The outer Result has succeeded here; an empty optional inside it is the end of the
    // arguments.
    if (!*item) break;

    if ((*item)->kind == LexItem::Kind::Value) {
      auto text = utf8_value(std::move((*item)->text));
      if (!text) return fail(std::move(text.error()));
      if (!first_value) {
        first_value = std::move(*text);
      } else {
        // Later values are passed on at once, whether or not a pattern has been seen. The true
        // beside them tells a file called "-x.txt", given after "--", from an option.
        args.passthrough_args.push_back(std::move(*text));
        args.positional.push_back(true);
      }
      continue;
    }

    Opt opt;
    std::string name;
    bool is_short = false;
    if ((*item)->kind == LexItem::Kind::Short) {
      is_short = true;
      opt = short_opt((*item)->letter);
      // The letter is a whole code point, so it may take several bytes in the name that
      // pass_through_option writes out.
      common::append_utf8(name, (*item)->letter);
    } else {
      name = (*item)->text;
      opt = long_opt(name);
    }
    // The spelling to forward, one option at a time: the cluster -ni gives "-n" on one pass of the
    // loop and "-i" on the next.
    const std::string written = lexer.current_option();

    switch (opt) {
      case Opt::None: {
        bool takes_value;
        if (is_short) {
          char32_t c = (*item)->letter;
          // Guards both casts to char below. Without it U+0141 would be cut to 0x41 and be taken
          // for 'A', an option with a value.
          bool ascii = c < 0x80;
          if (ascii && kFlagShorts.find(static_cast<char>(c)) != std::string_view::npos) {
            // The rest of the cluster must stay with the lexer. pass_through_option would see the
            // "i" of -ni as an attached value and send "-ni" whole, and IgnoreCase would not be
            // recorded.
            forward(written);
            continue;
          }
          // A letter in neither table, such as K, counts as taking no value, but
          // pass_through_option still gives it the rest of its cluster: -Kxy stays "-Kxy".
          takes_value = ascii && kValueShorts.find(static_cast<char>(c)) != std::string_view::npos;
        } else {
          // An unknown long name gives false, so it does not swallow the argument after it.
          takes_value = std::ranges::find(kValueLongs, std::string_view(name)) != kValueLongs.end();
        }
        auto arg = pass_through_option(lexer, name, is_short, takes_value);
        if (!arg) return fail(std::move(arg.error()));
        forward(std::move(*arg));
        continue;
      }
      case Opt::Help:
      case Opt::Version:
        // This case returns before next() could report the leftover value, so --help=x has to be
        // refused here.
        if (auto refused = lexer.refuse_attached_value(); !refused)
          return fail(std::move(refused.error()));
        // Everything gathered so far is dropped and the check after the loop is skipped: "-y
        // --help" gives Help, not the error about the missing replacement.
        return ParseOutcome{opt == Opt::Help ? EarlyExit::Help : EarlyExit::Version};
      case Opt::Autoreplace:
        // Not forwarded: it is recorded in CliArgs alone. Whether a replacement came with it is
        // checked after the loop.
        args.autoreplace = true;
        continue;
      case Opt::Replace:
      case Opt::Encoding:
      case Opt::Regexp:
      case Opt::File:
      case Opt::Engine: {
        // Read once for all five options. Replacement and encoding keep the last value given,
        // while patterns accumulate.
        auto value = utf8_option_value(lexer);
        if (!value) return fail(std::move(value.error()));
        if (opt == Opt::Replace) {
          args.replacement = std::move(*value);
        } else if (opt == Opt::Encoding) {
          args.encoding = std::move(*value);
        } else if (opt == Opt::Regexp) {
          args.patterns.push_back(std::move(*value));
          patterns_given = true;
        } else if (opt == Opt::File) {
          auto read = read_pattern_file(*value, args.patterns);
          // Without this return an unreadable pattern file would look like an empty one, and the
          // first plain value would become a path.
          if (!read) return fail(std::move(read.error()));
          patterns_given = true;
        } else {
          if (*value == "default") {
            m.engine = RegexEngine::Default;
          } else if (*value == "pcre2") {
            m.engine = RegexEngine::Pcre2;
          } else if (*value == "auto" || *value == "auto-hybrid") {
            m.engine = RegexEngine::Automatic;
          } else {
            return fail(fmt::format("unsupported ripgrep regex engine: {}", *value));
          }
          // Forwarded after the check, so a refused name is not queued. It is written as one
          // argument even if the value came separately, and "auto-hybrid" keeps its spelling
          // although it shares Automatic with "auto".
          forward("--engine=" + *value);
        }
        continue;
      }
      case Opt::FixedStrings:
        // Not forwarded at this point, because a later --no-fixed-strings may still undo it; the
        // last of the two decides what CliArgs holds.
        args.fixed_strings = true;
        continue;
      case Opt::NoFixedStrings:
        args.fixed_strings = false;
        continue;
      case Opt::CountMode:
        return fail("ripgrep count output modes are not supported in kes");
      case Opt::FileListMode:
        return fail("ripgrep file-list output modes are not supported in kes");
      case Opt::SpecialMode:
        return fail("ripgrep special output modes are not supported in kes");
      // Offsets into what rg searched would land elsewhere in the file.
      case Opt::Preprocessor:
        return fail(
            "ripgrep preprocessors (--pre, --pre-glob) are not supported in kes: rg's offsets "
            "would be those of the preprocessor's output, not of the file's own bytes");
      case Opt::SearchZip:
        return fail(
            "ripgrep's -z/--search-zip is not supported in kes: rg's offsets would be those of the "
            "decompressed text, not of the file's own bytes");
      case Opt::Pcre2:
        m.engine = RegexEngine::Pcre2;
        break;
      case Opt::AutoHybrid:
        m.engine = RegexEngine::Automatic;
        break;
      // Also undoes --engine=pcre2 and --auto-hybrid-regex: the engine is one setting, and the
      // last option to touch it wins.
      case Opt::NoPcre2:
        m.engine = RegexEngine::Default;
        break;
      case Opt::CaseSensitive:
        m.case_mode = CaseMode::Sensitive;
        break;
      case Opt::IgnoreCase:
        m.case_mode = CaseMode::Insensitive;
        break;
      case Opt::SmartCase:
        m.case_mode = CaseMode::Smart;
        break;
      // Word and line matching exclude each other, and the later one wins: -w -x leaves just
      // line_regexp set. A --no-line-regexp after that clears it without bringing word_regexp
      // back.
      case Opt::WordRegexp:
        m.word_regexp = true;
        m.line_regexp = false;
        break;
      case Opt::NoWordRegexp:
        m.word_regexp = false;
        break;
      case Opt::LineRegexp:
        m.line_regexp = true;
        m.word_regexp = false;
        break;
      case Opt::NoLineRegexp:
        m.line_regexp = false;
        break;
      case Opt::Multiline:
        m.multiline = true;
        break;
      case Opt::NoMultiline:
        m.multiline = false;
        break;
      case Opt::MultilineDotall:
        m.multiline_dotall = true;
        break;
      case Opt::NoMultilineDotall:
        m.multiline_dotall = false;
        break;
      case Opt::Crlf:
        m.crlf = true;
        break;
      case Opt::NoCrlf:
        m.crlf = false;
        break;
      case Opt::Unicode:
        m.unicode = true;
        break;
      case Opt::NoUnicode:
        m.unicode = false;
        break;
    }
    // The matching options are rg's too.
    forward(written);
  }

  // No option gave patterns, so the held value is the pattern; otherwise it is a path and goes
  // after the values already queued: "foo src -e bar" passes on src, then foo. With no plain value
  // and no pattern option, patterns stays empty and the parse still succeeds.
  if (first_value) {
    if (!patterns_given) {
      args.patterns.push_back(std::move(*first_value));
    } else {
      args.passthrough_args.push_back(std::move(*first_value));
      args.positional.push_back(true);
    }
  }
  // Checked once all arguments are read, so -y may come before -r. An empty replacement counts as
  // given, as the test is on the optional and not on its text.
  if (args.autoreplace && !args.replacement) return fail("--autoreplace requires -r/--replace");
  return ParseOutcome{std::move(args)};
}

// Does not use the option tables, so whatever is not named here is refused, --help included.
Result<CliArgs> parse_json_file_args(Lexer& lexer) {
  CliArgs args;
  args.json_file = true;
  auto unexpected = [](std::string message) {
    return fail(std::move(message) + "\nSee --help for usage");
  };
  while (true) {
    auto item = lexer.next();
    if (!item) return fail(std::move(item.error()));
    if (!*item) break;
    if ((*item)->kind == LexItem::Kind::Value) {
      // A pattern already stored makes a second value an error. The raw bytes can be shown before
      // the UTF-8 check because quote escapes invalid ones.
      if (!args.patterns.empty()) return unexpected("unexpected argument " + quote((*item)->text));
      auto text = utf8_value(std::move((*item)->text));
      if (!text) return fail(std::move(text.error()));
      args.patterns.push_back(std::move(*text));
      continue;
    }
    Opt opt = Opt::None;
    if ((*item)->kind == LexItem::Kind::Short) {
      if ((*item)->letter == 'r') opt = Opt::Replace;
      if ((*item)->letter == 'y') opt = Opt::Autoreplace;
    } else {
      const std::string& name = (*item)->text;
      if (name == "replace") opt = Opt::Replace;
      if (name == "autoreplace") opt = Opt::Autoreplace;
    }
    if (opt == Opt::Replace) {
      auto value = utf8_option_value(lexer);
      if (!value) return fail(std::move(value.error()));
      args.replacement = std::move(*value);
    } else if (opt == Opt::Autoreplace) {
      // A value attached to it, as in -y=1, is refused by the next call of next().
      args.autoreplace = true;
    } else {
      // The option is refused before a value of its own is looked for: "-i x" fails at -i, and x
      // is not read.
      return unexpected(fmt::format("invalid option '{}'", lexer.current_option()));
    }
  }
  // The same rule as in parse_args, again after the loop so that the order of -y and -r does not
  // matter.
  if (args.autoreplace && !args.replacement) return fail("--autoreplace requires -r/--replace");
  return args;
}

}  // namespace cli
