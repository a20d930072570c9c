// The matcher and the expansion against the real rg: same patterns, same
// options, same texts, same answers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "cli/parse.h"
#include "common/process.h"
#include "common/utf8.h"
#include "model/replacement/replacement.h"
#include "rg/de/parse.h"
#include "testing/temp_dir.h"

namespace model::replacement {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Covers an empty line, letters of several bytes, bytes that are not valid UTF-8, and carriage
// returns with and without a line feed. Some literals are split because a hex escape takes every
// hex digit that follows: the e after \x9f would otherwise become part of the escape.
const std::string kTexts[] = {
    "foo Foo FOO foobar barfoo\nthe cat sat on the mat.\nword-word_word 123 4.5\n\nend foo\n"
    "foo\nbar\nxaax\n",
    "Stra\xc3\x9f"
    "e \xc3\x89"
    "COLE \xc3\xa9"
    "cole na\xc3\xafve \xce\xb4\xce\xad\xce\xbb\xcf\x84\xce\xb1 "
    "\xce\x94\xce\x88\xce\x9b\xce\xa4\xce\x91\n\xd0\xba\xd0\xbe\xd1\x82 \xd0\x9a\xd0\xbe\xd1\x82 "
    "caf\xe9 foo\n",
    "alpha beta\r\nfoo\r\nbar foo \r\n\r\ngamma\rdelta\r\n",
};

common::ProcessOutput rg(Args args) {
  // Without --no-config a configuration file of the user running the tests could add options and
  // change the answers.
  args.insert(args.begin(), {"rg", "--no-config"});
  auto r = common::run_process({.argv = args});
  EXPECT_TRUE(r) << r.error().message();
  return r ? std::move(*r) : common::ProcessOutput{};
}

// Options go through the program's own parser, so the matcher under test gets its settings the way
// a real call would set them.
cli::CliArgs parsed(Args argv) {
  cli::Lexer lexer(std::move(argv));
  auto r = cli::parse_args(lexer);
  EXPECT_TRUE(r) << r.error().message();
  return std::get<cli::CliArgs>(std::move(*r));
}

using Ranges = std::set<std::pair<std::uint64_t, std::uint64_t>>;

Ranges rg_ranges(const Args& options, const std::string& pattern, const std::string& path) {
  Args args = options;
  // -e keeps a pattern that starts with a dash from being read as an option.
  args.insert(args.end(), {"--json", "-e", pattern, path});
  auto out = rg(args).out;
  Ranges ranges;
  std::size_t pos = 0;
  // With --json rg prints one message per line.
  while (pos < out.size()) {
    std::size_t nl = out.find('\n', pos);
    auto m = rg::de::parse_message(std::string_view(out).substr(pos, nl - pos));
    pos = nl + 1;
    EXPECT_TRUE(m) << m.error().message();
    if (!m) break;
    // Other messages, such as those that begin and end a file, carry no submatches and are passed
    // over.
    if (auto* match = std::get_if<rg::de::Match>(&*m)) {
      for (const auto& s : match->submatches) {
        // Submatch offsets count from the start of the reported lines, so the offset of those
        // lines is added to get positions in the file. A match at 3..6 in lines that start at 10
        // is stored as 13..16.
        ranges.emplace(match->absolute_offset + s.start, match->absolute_offset + s.end);
      }
    }
  }
  return ranges;
}

TEST(AgainstRg, MatcherRangesEqualRgSubmatches) {
  struct Case {
    std::string pattern;
    Args options;
    // rg transcodes invalid UTF-8 before PCRE2 sees it, so its offsets are
    // not the file's; and its default engine finds empty matches inside a
    // character. Neither is compared on the text with such bytes.
    bool invalid_utf8_too = true;
  };
  const Case cases[] = {
      {"foo", {}},
      {"foo", {"-i"}},
      {"foo", {"-S"}},
      {"Foo", {"-S"}},
      {"\\w+", {"-S"}},
      {"foo", {"-w"}},
      {"a|b|fo", {"-w"}},
      {"end foo", {"-x"}},
      {"\\w+ \\w+", {"-x"}},
      {"o$", {}},
      {"o$", {"--crlf"}},
      {"\\s+$", {"--crlf"}},
      {"\\s+", {}},
      {"foo\\r?\\nbar", {"-U"}},
      {"a.*?t", {"-U", "--multiline-dotall"}},
      {"\\w+", {}},
      {"\\w+", {"--no-unicode"}},
      {"[a-z]+", {"-i", "--no-unicode"}},
      {"(?<=b)ar", {"-P"}, false},
      {"(?<=b)ar", {"--auto-hybrid-regex"}, false},
      {"(?<=o )\\w+", {"--engine=auto"}, false},
      {"\xc3\xa9"
       "cole",
       {"-i"}},
      {"\xd0\xba\xd0\xbe\xd1\x82", {"-i"}},
      {"\\bcat\\b", {}},
      {"\\d+", {}},
      {"[[:upper:]]+", {}},
      {"\\p{Greek}+", {}},
      {"a*", {}, false},
      {"fo+", {"-P", "-i"}, false},
      {"(\\w)\\1", {"-P"}, false},
      {"^\\w", {"-U"}},
  };
  // Every text gets its own directory, and the file written there holds the same bytes that the
  // matcher searches in memory.
  for (const auto& text : kTexts) {
    test_support::TempDir dir;
    std::string path = dir.write("text", text);
    bool valid = common::is_valid_utf8(text);
    for (const auto& c : cases) {
      if (!valid && !c.invalid_utf8_too) continue;
      Args argv = c.options;
      argv.insert(argv.end(), {"-e", c.pattern});
      cli::CliArgs args = parsed(argv);
      // The pattern is passed as it stands; only the settings are taken from the parsed arguments.
      auto matcher = build_matcher(c.pattern, args.matching_settings);
      ASSERT_TRUE(matcher) << c.pattern << ": " << matcher.error().message();
      Ranges ours;
      auto searched = matcher->for_each_match(text, [&](const Captures& m) {
        // A set on both sides compares which ranges were found, not their order.
        ours.emplace(m.groups[0]->start, m.groups[0]->end);
        return true;
      });
      ASSERT_TRUE(searched) << searched.error().message();
      std::string shown = c.pattern;
      for (const auto& o : c.options) shown += " " + o;
      // The texts are visited by reference, so the pointer difference gives the index of the text
      // for the message.
      EXPECT_EQ(ours, rg_ranges(c.options, c.pattern, path))
          << shown << " over text " << (&text - kTexts);
    }
  }
}

TEST(AgainstRg, ExpansionEqualsRgReplace) {
  const std::string pattern = "(?P<head>\\w)(\\w*)(x)?";
  // The greedy second group takes every word character, an x included, so the third never takes
  // part. "$3|$9" therefore compares a group that stayed out with one that does not exist.
  const std::string templates[] = {
      "$1",   "${2}x", "$2x",   "$$",     "$$1", "[$head]", "${head}_$0", "$0",
      "end$", "${}",   "$3|$9", "${a-b}", "$00", "$",       "$head$",     "a$1$2b",
  };
  for (const auto& text : kTexts) {
    test_support::TempDir dir;
    std::string path = dir.write("text", text);
    auto matcher = build_matcher(pattern, cli::MatchingSettings{});
    ASSERT_TRUE(matcher);
    for (const auto& tpl : templates) {
      // -N and --no-filename leave only the replaced lines. Lines without a match are not printed,
      // which is why the loop below adds nothing for them.
      std::string expected = rg({"-N", "--no-filename", "-r", tpl, "-e", pattern, path}).out;
      // Our side: every line with a match, its matches replaced.
      std::string ours;
      std::size_t line_start = 0;
      while (line_start < text.size()) {
        std::size_t nl = text.find('\n', line_start);
        // The line keeps its line feed; a last line without one would end with the text.
        std::size_t line_end = nl == std::string::npos ? text.size() : nl + 1;
        std::string_view line = std::string_view(text).substr(line_start, line_end - line_start);
        std::vector<Range> found;
        // The line is searched as a text of its own, so these ranges count from its start. The
        // same view has to be given to expand_captures below, or the ranges would not be found
        // again.
        ASSERT_TRUE(matcher->for_each_match(line, [&](const Captures& m) {
          found.push_back(*m.groups[0]);
          return true;
        }));
        if (!found.empty()) {
          // A second search recovers the groups; it must meet each range that the first one
          // reported.
          RangeSet wanted(found.begin(), found.end());
          auto expanded = expand_captures(*matcher, line, wanted, tpl);
          ASSERT_TRUE(expanded) << expanded.error().message();
          // End of the part already copied. For each match the text since the last one is copied
          // first, then the expansion, so with matches at 0..2 and 3..5 the byte at 2 is kept.
          std::uint64_t at = 0;
          for (const Range& r : found) {
            ours.append(line.substr(at, r.start - at));
            ours += expanded->at(r);
            at = r.end;
          }
          // The rest of the line, with its line feed, follows the last match.
          ours.append(line.substr(at));
        }
        line_start = line_end;
      }
      EXPECT_EQ(ours, expected) << "template " << tpl << " over text " << (&text - kTexts);
    }
  }
}

// kes -y writes what rg -r prints: the groups are rg's, whatever of rg's
// syntax the pattern uses.
TEST(AgainstRg, WrittenFilesEqualRgReplace) {
  struct Case {
    std::string pattern;
    Args options;
    std::string replacement;
  };
  // Several patterns, such as those with a nested class, a set operation or "++", use syntax that
  // default_engine_refusal turns down. They show that files are still written as rg prints them
  // when our default engine does not take the pattern.
  const Case cases[] = {
      // rg's \w holds the vowel signs of Devanagari.
      {"(\\w+)", {}, "<$1>"},
      {"([a-z&&[^aeiou]]+)", {}, "<$1>"},
      {"([a[0-9]]+)", {}, "<$1>"},
      {"(?x)([a b]+)", {}, "<$1>"},
      {"(\\u0041)", {}, "<$1>"},
      {"(?-u:\\w)", {}, "<$0>"},
      {"(\\p{Lu})oo", {"-S"}, "<$1>"},
      {"([0-9]++)", {}, "<$1>"},
      {"(?P<head>\\w)(\\w*)", {}, "${head}|$2|$3$$"},
      {"(fo)o", {"-w", "-i"}, "[$1]"},
  };
  // The second shared text is left out; it is the one with invalid UTF-8.
  const std::string texts[] = {
      kTexts[0],
      kTexts[2],
      "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87 "
      "\xe0\xa4\xa6\xe0\xa5\x81\xe0\xa4\xa8\xe0\xa4\xbf\xe0\xa4\xaf\xe0\xa4\xbe foo\n"
      "bcd aei xyz 12 345\n  Abc Foo xoo AA\ne\xcc\x81t\xc3\xa9 ba\xcc\x88r\n",
  };
  const char* bin = std::getenv("VELTRANE_BIN");
  // The environment variable names the directory of the program. The fallback is a relative path,
  // so it depends on where the test is started.
  const std::string kes = (fs::path(bin ? bin : "build/bin") / "kes").string();
  for (std::size_t t = 0; t < std::size(texts); ++t) {
    for (const auto& c : cases) {
      test_support::TempDir dir;
      const std::string path = dir.write("text", texts[t]);
      // --passthru prints the lines without a match as well, so the output is the whole file after
      // replacement and can be compared with what is on disk.
      Args expect_args = {"--passthru", "-N", "--no-filename", "-r", c.replacement};
      expect_args.insert(expect_args.end(), c.options.begin(), c.options.end());
      expect_args.insert(expect_args.end(), {"-e", c.pattern, path});
      // rg has to run first: kes rewrites the same file, and rg would then search text that is
      // already replaced.
      const common::ProcessOutput expected = rg(expect_args);
      if (!expected.status.success()) continue;  // nothing matched in this text

      Args argv = {kes, "-y", "-r", c.replacement};
      argv.insert(argv.end(), c.options.begin(), c.options.end());
      // The bare name "text" works because the process is started in the temporary directory.
      argv.insert(argv.end(), {"-e", c.pattern, "text"});
      auto ran = common::run_process(
          {.argv = argv, .cwd = dir.path().string(), .env = {{"KES_JSON_FILE", std::nullopt}}});
      ASSERT_TRUE(ran.has_value());
      std::string shown = c.pattern;
      for (const auto& o : c.options) shown += " " + o;
      // A wrong exit code does not end the case, so the comparison of the file still runs and
      // shows what was written.
      EXPECT_EQ(ran->status.code, 0) << shown << " over text " << t << ": " << ran->err;
      // Read as raw bytes, so that carriage returns count in the comparison.
      std::ifstream in(path, std::ios::binary);
      const std::string written((std::istreambuf_iterator<char>(in)), {});
      EXPECT_EQ(written, expected.out) << shown << " over text " << t;
    }
  }
}

}  // namespace
}  // namespace model::replacement
