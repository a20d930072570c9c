/*
 * Keeps the help text in a single literal and writes it to standard output. The view that
 * help_text returns points at static storage, so it stays valid for the whole run.
 */
#include "cli/help.h"

#include <cstdio>

namespace cli {

std::string_view help_text() {
  // The literal ends only at the closing parenthesis followed by help and a quote, so quotes and
  // parentheses in the text need no escaping. The text starts right after the opening parenthesis,
  // since a line break there would be printed too. Its first line repeats the version in
  // kVersionText, so the two have to change together.
  static constexpr std::string_view text = R"help(kestrum 0.17.1

kestrum (kes) is an interactive replacer for ripgrep that makes it easy to find
and replace across files on the command line.

USAGE:
    kes <RG_ARGS>...
    KES_JSON_FILE=path/to/rg.json kes [REGEX]

KES OPTIONS:
    -y, --autoreplace
        Replace every match without opening the interactive interface.
        This option requires -r/--replace.

EXAMPLES:
    There are different ways to invoke kes:

    1: kes <RG_ARGS>...
        kes forwards ripgrep's search arguments and runs ripgrep. Output modes
        that give no search matches, such as `--count` and `--files`, are not
        supported. A value-taking option that a newer ripgrep introduced must
        be written as `--newflag=somevalue`, so that its value is not taken for
        the pattern.

        kes "foo"
            Find and replace all occurrences of "foo".
        kes "foo" -r "bar"
            Find all occurrences of "foo" and prefill the replacement with "bar".
        kes -y "foo" -r "bar"
            Replace every occurrence of "foo" with "bar" without prompting.
        kes "(f)oo"
            "$1" is set to "f": capture groups work as in ripgrep.

    2: KES_JSON_FILE=path/to/rg.json kes [REGEX]
        kes reads ripgrep's JSON results from a file, for instance to cache an
        expensive search. The only argument used is an optional regular
        expression, which gives capture groups.

        rg --json "foo" > rg.json && KES_JSON_FILE=rg.json kes
            No capture groups: all matches are shown and can be replaced.
        rg --json "(fo)o" > rg.json && KES_JSON_FILE=rg.json kes "(fo)o"
            Given the pattern ripgrep searched with, kes finds its groups in
            each match, so the replacement `$1$1` turns "foo" into "fofo".
)help";
  return text;
}

void print_help() {
  std::string_view text = help_text();
  // The size is passed along because a string_view promises no terminating null.
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Hands the text on from stdio's buffer before returning, even when output is a pipe.
  std::fflush(stdout);
}

}  // namespace cli
