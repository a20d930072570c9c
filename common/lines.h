// Splitting a text into lines. A line is what lies between two line feeds or
// between a line feed and an end of the text, so a text holding n line feeds
// has n + 1 lines, the last one empty when the text ends with a line feed.
// No line holds its line feed, but in split_lines_with_feeds; the variants
// differ only in what they do with carriage returns and with that empty last
// line.
#pragma once

#include <string_view>
#include <vector>

namespace common {

// Every line, each without one carriage return at its end.
std::vector<std::string_view> split_lines(std::string_view text);

// Every line as it is, carriage returns kept.
std::vector<std::string_view> split_lines_keeping_cr(std::string_view text);

// The lines a line diff compares: no empty last line (and so none at all
// for an empty text), and a carriage return dropped only where a line feed
// follows it.
std::vector<std::string_view> split_terminated_lines(std::string_view text);

// Every line with its line feed and carriage returns: no empty last line, and
// a last line without a line feed differs from the same line with one.
std::vector<std::string_view> split_lines_with_feeds(std::string_view text);

}  // namespace common
